#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvel::ProcessPaths {

// The outermost application bundle (a folder whose name ends in ".app", in any case) on the path; empty when
// there is none. "/Applications/Editor.app/Contents/MacOS/Editor" gives "/Applications/Editor.app".
std::string resolveApplicationPath(std::string_view path);

// The name a process is shown and grouped by: its bundle's name without extension, else the executable's
// file name; without a path the kernel's name of the task (`commandName`), and "Process " and the pid when
// there is none either.
std::string processDisplayName(std::string_view path, std::int32_t processID, std::string_view commandName = {});

// The last component of a path ("/usr/bin/" gives "bin", "/" gives "/").
std::string lastPathComponent(std::string_view path);

}  // namespace korvel::ProcessPaths
