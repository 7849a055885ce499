#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

/// Puts a path that a client sent into the one form that the privileged routes judge and act on.
///
/// The path is standardised first ("." and empty components dropped, ".." taking away the component before it,
/// no trailing slash), then the symbolic links in its parent folders are resolved. The last component is never
/// resolved: a link given by a client is judged, and removed, as the link itself, so it cannot point the daemon
/// at what it refers to. Components that do not exist stay as written.
///
/// Paths are as the system sees them; the files are looked up under `root` ("/" normally, a fixture tree in
/// tests), and an absolute link target counts from `root`.
class PathNormaliser {
public:
    explicit PathNormaliser(std::filesystem::path root = "/");

    /// The normalised path; none for an empty or relative path, one with a NUL, or one whose links loop or
    /// nest too deep.
    std::optional<std::string> normalise(std::string_view path) const;
    /// The same with the last component resolved too (for a home folder, which may itself be a link).
    std::optional<std::string> resolveFully(std::string_view path) const;

    const std::filesystem::path& root() const { return root_; }
    /// Where a normalised path lies on this machine's file system.
    std::filesystem::path onDisk(std::string_view normalisedPath) const;

private:
    std::optional<std::string> resolve(std::string_view path, bool resolveLast) const;

    std::filesystem::path root_;
};

/// "." and empty components dropped, ".." applied lexically (above "/" it stays at "/"); "/" for the root.
/// The text must be absolute.
std::string standardisedPath(std::string_view absolutePath);

}  // namespace korvel
