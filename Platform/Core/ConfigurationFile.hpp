#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// The largest configuration file `readConfigurationFile` reads by default: the desktop's small settings files
/// (user-dirs.dirs, desktop and autostart entries) are a few kilobytes.
inline constexpr std::size_t kConfigurationFileLimit = 256 * 1024;

/// The whole text of a small configuration file, read without ever waiting: none unless the path (links
/// followed) is a regular file of at most `limit` bytes that can be opened and read. A FIFO, a device (a link to
/// /dev/zero), a socket or a folder is refused before it is opened for reading and again by the open
/// descriptor, which is opened non-blocking, so a FIFO put in its place meanwhile does not wait for a writer;
/// a file that grows past the limit while it is read is refused too.
std::optional<std::string> readConfigurationFile(const std::filesystem::path& path,
                                                 std::size_t limit = kConfigurationFileLimit);

}  // namespace platform
