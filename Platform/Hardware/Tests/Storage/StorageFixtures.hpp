/*
 * Builds the path of a named fixture tree, without checking that it exists.
 */
#pragma once

#include <filesystem>
#include <string>

namespace storagetests {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures" / name;
}

}  // namespace storagetests
