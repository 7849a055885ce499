/*
 * Turns a client's path into one absolute text by a walk over its components. The text is first
 * cleaned lexically, then a queue of pending components is moved one by one onto a resolved list,
 * and a link's target goes back to the front of the queue. Both public lookups share this walk and
 * differ only in whether the last component is followed.
 */
#include "KorvelDaemon/Privileged/PathNormaliser.hpp"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <utility>
#include <vector>

namespace korvel {

namespace {

// As the kernel: a path that passes through more links than this is refused.
constexpr int kMaxLinks = 40;

// Empty pieces are skipped, so "/a//b/" gives "a" and "b", and "/" gives none.
std::deque<std::string> componentsOf(std::string_view path) {
    std::deque<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

std::string joined(const std::vector<std::string>& components) {
    if (components.empty()) return "/";
    std::string text;
    for (const std::string& component : components) text += "/" + component;
    return text;
}

}  // namespace

std::string standardisedPath(std::string_view absolutePath) {
    std::vector<std::string> kept;
    for (std::string& component : componentsOf(absolutePath)) {
        if (component == ".") continue;
        if (component == "..") {
            // At the root there is nothing left to take away: "/a/../../b" becomes "/b".
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(component));
    }
    return joined(kept);
}

PathNormaliser::PathNormaliser(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path PathNormaliser::onDisk(std::string_view normalisedPath) const {
    if (root_ == "/") return std::filesystem::path(normalisedPath);
    // The leading slash has to go first, because appending an absolute path would replace the root
    // instead of extending it.
    return root_ / std::filesystem::path(normalisedPath).relative_path();
}

std::optional<std::string> PathNormaliser::normalise(std::string_view path) const { return resolve(path, false); }

std::optional<std::string> PathNormaliser::resolveFully(std::string_view path) const { return resolve(path, true); }

std::optional<std::string> PathNormaliser::resolve(std::string_view path, bool resolveLast) const {
    // A NUL would end the C string given to lstat early, so the file examined would differ from
    // the text judged.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string standard = standardisedPath(path);
    std::deque<std::string> pending = componentsOf(standard);
    std::vector<std::string> resolved;
    int links = 0;
    bool missing = false;  // below a component that does not exist nothing can be a link
    while (!pending.empty()) {
        std::string component = std::move(pending.front());
        pending.pop_front();
        if (component == ".") continue;
        // Only link targets can still bring in "..". The list holds resolved folders by now, so
        // dropping its last entry gives the real parent.
        if (component == "..") {
            if (!resolved.empty()) resolved.pop_back();
            continue;
        }
        // Taken over the whole queue: for "/a/b" with a linking to "/c/d", the queue becomes c, d,
        // b, and only b counts as last.
        const bool last = pending.empty();
        resolved.push_back(component);
        if (missing || (last && !resolveLast)) continue;
        const std::filesystem::path here = onDisk(joined(resolved));
        struct stat info {};
        if (::lstat(here.c_str(), &info) != 0) {
            missing = true;
            continue;
        }
        if (!S_ISLNK(info.st_mode)) continue;
        if (++links > kMaxLinks) return std::nullopt;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(here.c_str(), target.data(), target.size());
        // readlink cuts a long target without an error, so a full buffer is taken as possibly cut
        // and refused.
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the folder that holds the link, so the link's own name is
        // removed; an absolute one starts again from the root.
        resolved.pop_back();
        if (target.front() == '/') resolved.clear();
        std::deque<std::string> targetComponents = componentsOf(target);
        pending.insert(pending.begin(), targetComponents.begin(), targetComponents.end());
    }
    return joined(resolved);
}

}  // namespace korvel
