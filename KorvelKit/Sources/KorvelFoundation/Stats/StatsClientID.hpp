#pragma once

#include "KorvelFoundation/Coding/UUIDIdentifier.hpp"

namespace korvel {

// Names one client process of the statistics service; made once per client from a random UUID.
using StatsClientID = UUIDIdentifier<struct StatsClientIDTag>;

}  // namespace korvel
