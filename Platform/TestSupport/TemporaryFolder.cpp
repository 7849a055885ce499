/*
 * Creates uniquely named folders that are deleted with their owner, and reads and writes whole
 * files in binary mode. TemporaryFolder::write() goes through writeFile(), so parent folders are
 * made there too.
 */
#include "Platform/TestSupport/TemporaryFolder.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace korvel::testsupport {

TemporaryFolder::TemporaryFolder(const std::string& prefix, const std::filesystem::path& under) {
    std::string pattern = (under / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so the pattern holds the real name only
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder under " + under.string());
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::write(const std::filesystem::path& relative, const std::string& text) const {
    const auto file = path_ / relative;
    writeFile(file, text);
    return file;
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    // A bare file name has no parent to create.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out << text;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace korvel::testsupport
