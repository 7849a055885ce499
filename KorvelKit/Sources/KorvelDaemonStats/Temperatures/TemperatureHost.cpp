/*
 * Reads the processor's brand text and whether the machine is Apple Silicon from files below a
 * given root. A file that cannot be read leaves its fact at the default, so the result is usable
 * either way.
 */
#include "KorvelDaemonStats/Temperatures/TemperatureHost.hpp"

#include <algorithm>
#include <sstream>

#include "Platform/Hardware/Proc/ProcFile.hpp"

namespace korvel {

namespace {

std::string trimmed(std::string text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

TemperatureHost TemperatureHost::read(const std::filesystem::path& root) {
    TemperatureHost host;
    if (const auto cpuinfo = platform::readProcFile(root, "proc/cpuinfo")) {
        std::istringstream lines(*cpuinfo);
        std::string line;
        while (std::getline(lines, line)) {
            // Splitting at the first colon keeps later colons in the value. Only the first "model
            // name" line counts, as the others repeat it for further processors.
            const auto colon = line.find(':');
            if (colon == std::string::npos || trimmed(line.substr(0, colon)) != "model name") continue;
            host.cpuBrandString = trimmed(line.substr(colon + 1));
            break;
        }
    }
    // The device tree separates its entries with NUL bytes.
    if (const auto compatible = platform::readProcFile(root, "proc/device-tree/compatible")) {
        std::istringstream entries(*compatible);
        std::string entry;
        while (std::getline(entries, entry, '\0')) {
            if (entry.rfind("apple,", 0) == 0) host.isAppleSilicon = true;
        }
    }
    // This runs after both reads above because it depends on their results. TemperatureKeyTables
    // searches the brand text for "M1", so the model text can also switch on its core names.
    if (host.cpuBrandString.empty() && host.isAppleSilicon) {
        if (const auto model = platform::readProcFile(root, "proc/device-tree/model")) {
            std::string text = *model;
            // Cuts at the first NUL; without one, find returns the end and nothing is erased.
            text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
            host.cpuBrandString = trimmed(text);
        }
    }
    return host;
}

}  // namespace korvel
