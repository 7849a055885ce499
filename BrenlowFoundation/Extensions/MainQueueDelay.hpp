#pragma once

#include <functional>

namespace brenlow {

/// Runs `work` once on the main queue `seconds` from now; never inside the call, even for a delay of 0.
void asyncOnMainAfter(double seconds, std::function<void()> work);

}  // namespace brenlow
