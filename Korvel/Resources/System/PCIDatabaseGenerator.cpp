// korvel-pcidb-generator: writes the program's PCI name table (pcidb.json) from the system's pci.ids list, or an
// empty table when the build found no list.
//   korvel-pcidb-generator PCI-IDS OUTPUT      korvel-pcidb-generator --empty OUTPUT
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Korvel/Resources/System/PCINameTable.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PCI-IDS|--empty OUTPUT\n", argv[0]);
        return 2;
    }
    const std::string input = argv[1];
    const std::filesystem::path output = argv[2];
    nlohmann::json table = nlohmann::json::object();
    if (input != "--empty") {
        std::ifstream in(input, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in || text.str().empty()) {
            std::fprintf(stderr, "korvel-pcidb-generator: %s cannot be read\n", input.c_str());
            return 1;
        }
        table = korvel::pciNameTable(text.str());
    }
    // Written beside the target and renamed, so a failed run never leaves half a table.
    const std::filesystem::path temporary = output.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << table.dump() << '\n';
        if (!out.flush()) {
            std::fprintf(stderr, "korvel-pcidb-generator: %s cannot be written\n", temporary.c_str());
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::fprintf(stderr, "korvel-pcidb-generator: %s: %s\n", output.c_str(), error.message().c_str());
        return 1;
    }
    return 0;
}
