#pragma once

#include <filesystem>
#include <string>

namespace korvel::testsupport {

/// A fresh, uniquely named folder removed with everything in it when the test ends. `prefix` names it, so a
/// folder left by a crashed test says which test made it; `under` is the system's temporary folder unless a
/// test needs a short path (a socket address has a length limit, and TMPDIR may be long).
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "korvel-test",
                             const std::filesystem::path& under = std::filesystem::temp_directory_path());
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// `relative` inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }
    /// Writes `text` to `relative` inside the folder, creating the folders on the way; returns its path.
    std::filesystem::path write(const std::filesystem::path& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

/// Writes `text` to `file` byte for byte (replacing it), creating the folders on the way.
void writeFile(const std::filesystem::path& file, const std::string& text);
/// The whole content of `file`, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& file);

}  // namespace korvel::testsupport
