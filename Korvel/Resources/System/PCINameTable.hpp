#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace korvel {

/// The PCI name table the program ships, made from the text of a pci.ids list:
///   {"10de": {"name": "NVIDIA Corporation", "devices": {"1f95": {"name": "TU117M [GeForce GTX 1650 Ti Mobile]",
///                                                              "17aa 22c0": {"name": "..."}}}}}
/// Keys are lowercase four-digit hexadecimal, subsystems "<subsystem vendor> <subsystem device>". A key the list
/// repeats keeps its first entry.
nlohmann::json pciNameTable(std::string_view list);

}  // namespace korvel
