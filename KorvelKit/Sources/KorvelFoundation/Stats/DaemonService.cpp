/*
 * Looks up a service's label by using its raw value as an array position.
 */
#include "KorvelFoundation/Stats/DaemonService.hpp"

#include <array>

namespace korvel {

std::string_view displayName(DaemonService service) {
    static constexpr std::array<std::string_view, 14> kNames{
        "Battery",
        "Power",
        "GPU Statistics",
        "GPU Usage",
        "RAM",
        "CPU",
        "Process CPU Usage",
        "Process RAM Usage",
        "Process Energy Impact",
        "Storage S.M.A.R.T",
        "Storage Statistics",
        "Storage Usage",
        "Sensors",
        "Network Service",
    };
    // The array order must follow the enum: sensors is 12 and finds "Sensors". A value outside 0
    // to 13 makes at throw std::out_of_range.
    return kNames.at(static_cast<std::size_t>(service));
}

}  // namespace korvel
