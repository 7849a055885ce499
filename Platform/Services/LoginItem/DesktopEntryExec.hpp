#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

/// The value of a desktop entry's Exec key that runs `program` with `arguments` exactly as given, by the Desktop
/// Entry rules: an argument (the program's path included) that holds a reserved character is put in double
/// quotes, with '"', '`', '$' and '\' escaped by a backslash inside them; a literal '%' is written "%%" (it
/// would start a field code); and then, as for every string value, each backslash is doubled and newline, tab
/// and carriage return are written \n, \t, \r. So "/opt/My Apps/korvel-monitor" becomes
/// "\"/opt/My Apps/korvel-monitor\"", and a path with a '$' keeps it literal ("\\$").
///
/// Throws std::invalid_argument for a relative program path, an empty argument, text that is not UTF-8 or that
/// holds another control character: a desktop entry cannot say those.
std::string desktopEntryExec(const std::string& program, const std::vector<std::string>& arguments = {});

}  // namespace platform
