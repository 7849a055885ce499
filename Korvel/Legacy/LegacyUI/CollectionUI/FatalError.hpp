#pragma once

#include <string_view>

namespace korvel {

/// Stops the program on a broken caller contract (a class mismatch between a model and the view it is given,
/// applying before set-up): logs the text at level critical, then aborts. Never used for run-time conditions.
[[noreturn]] void fatalError(std::string_view message);

}  // namespace korvel
