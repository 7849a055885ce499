#pragma once

#include <compare>
#include <string_view>

namespace brenlow {

/// Orders two version or build texts the way people read them: runs of digits compare by their numeric value
/// ("2.10" is newer than "2.9", "120" than "99", "007" equals "7"), everything else character by character. A text
/// that is the beginning of the other is the older one ("1.2" before "1.2.1").
std::strong_ordering compareVersionText(std::string_view left, std::string_view right);

/// A program's version: the display version ("2.1.0") and the build ("412").
struct ProgramVersion {
    std::string_view version;
    std::string_view build;
};

/// True when `candidate` is a later version than `running`, or the same version with a later build.
bool isNewerVersion(const ProgramVersion& candidate, const ProgramVersion& running);

}  // namespace brenlow
