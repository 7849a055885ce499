/*
 * Derives application paths and display names from a process's path by working on its text alone,
 * without touching the file system. The path is split into components, the first one ending in
 * ".app" marks the bundle, and the components up to it are joined again. The display name builds
 * on that result and falls back step by step when a part is missing.
 */
#include "KorvelDaemonStats/Processes/ProcessPaths.hpp"

#include <cctype>
#include <vector>

namespace korvel::ProcessPaths {

namespace {

// Components as the path splits into them: "/" first for an absolute path, empty components dropped.
std::vector<std::string_view> pathComponents(std::string_view path) {
    // The components are views into the caller's text and must not outlive it.
    std::vector<std::string_view> components;
    if (path.starts_with('/')) components.push_back("/");
    while (!path.empty()) {
        const std::size_t end = path.find('/');
        const std::string_view component = path.substr(0, end);
        if (!component.empty()) components.push_back(component);
        // The last component has no slash after it; going on would wrap npos + 1 to 0, remove
        // nothing and loop forever.
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    return components;
}

bool endsWithApp(std::string_view component) {
    if (component.size() < 4) return false;
    const std::string_view tail = component.substr(component.size() - 4);
    return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'a' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'p' && std::tolower(static_cast<unsigned char>(tail[3])) == 'p';
}

std::string withoutExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A dot in front is part of the name: "Editor.app" gives "Editor", but ".app" stays whole.
    if (dot == std::string_view::npos || dot == 0) return std::string(name);
    return std::string(name.substr(0, dot));
}

}  // namespace

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    if (path == "/") return "/";
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string resolveApplicationPath(std::string_view path) {
    const auto components = pathComponents(path);
    // The first match is the outermost bundle: "/A.app/B.app/x" gives "/A.app".
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i] == "/" || !endsWithApp(components[i])) continue;
        std::string joined;
        for (std::size_t k = 0; k <= i; ++k) {
            if (components[k] == "/") {
                joined = "/";
                continue;
            }
            // The root already ends in a slash, so "/" and "A.app" join as "/A.app", not
            // "//A.app".
            if (!joined.empty() && joined.back() != '/') joined.push_back('/');
            joined.append(components[k]);
        }
        return joined;
    }
    return {};
}

std::string processDisplayName(std::string_view path, std::int32_t processID, std::string_view commandName) {
    const std::string fallback = commandName.empty() ? "Process " + std::to_string(processID) : std::string(commandName);
    if (path.empty()) return fallback;
    const std::string application = resolveApplicationPath(path);
    // Only a bundle's name loses its extension; an executable such as "python3.11" keeps its full
    // name.
    const std::string name = application.empty() ? lastPathComponent(path) : withoutExtension(lastPathComponent(application));
    return name.empty() ? fallback : name;
}

}  // namespace korvel::ProcessPaths
