#pragma once

#include <compare>
#include <string_view>

namespace korvel {

// The order a file browser gives names: letter case and full-width forms are ignored at first and runs of
// digits compare by their numeric value, so "disk2" comes before "disk10" and "nvme0n1p2" before
// "nvme0n1p10". Texts that are alike at that level are then ordered by their exact code units, so two
// different texts never compare as equal.
std::strong_ordering naturalTextCompare(std::string_view lhs, std::string_view rhs);

}  // namespace korvel
