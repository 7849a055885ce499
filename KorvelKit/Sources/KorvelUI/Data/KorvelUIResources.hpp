#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvel {

// The widget layer's own files (the kernel image, ...), in the "KorvelKit_KorvelUI" folder of the programs'
// data folder. Nothing is read until a resource is asked for; a missing folder or file is an absent resource,
// never the end of the program.
struct KorvelUIResources {
    static constexpr const char* folderName = "KorvelKit_KorvelUI";

    // The folder in use: the one set, else "KorvelKit_KorvelUI" in platform::dataFolder().
    static std::filesystem::path folder();
    // Points the lookups at another folder (tests; none: the default again).
    static void setFolder(std::optional<std::filesystem::path> folder);
    // The resource's file when it exists.
    static std::optional<std::filesystem::path> url(std::string_view name, std::string_view extension);
};

}  // namespace korvel
