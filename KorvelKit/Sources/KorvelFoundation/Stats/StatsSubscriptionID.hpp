#pragma once

#include "KorvelFoundation/Coding/UUIDIdentifier.hpp"

namespace korvel {

// Names one subscription of a client; every update batch carries it back.
using StatsSubscriptionID = UUIDIdentifier<struct StatsSubscriptionIDTag>;

}  // namespace korvel
