#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// Switch one launch item (its unit or autostart file) on or off.
struct LaunchItemMutationRequest {
    std::filesystem::path url;  // an absolute path; travels as a file URL text
    bool enabled = false;

    friend bool operator==(const LaunchItemMutationRequest&, const LaunchItemMutationRequest&) = default;
};

// "url" is a "file://" URL with an empty or "localhost" host and a percent-encoded absolute path. Other
// schemes, relative paths, bad escapes and NUL bytes fail to decode.
void to_json(JSON& json, const LaunchItemMutationRequest& request);
void from_json(const JSON& json, LaunchItemMutationRequest& request);

std::string fileURLText(const std::filesystem::path& absolutePath);
std::optional<std::filesystem::path> pathFromFileURLText(std::string_view text);

}  // namespace korvel
