#pragma once

#include <exception>
#include <string>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace brenlow {

/// Logs a failure the screens received (through AppLogger::logError) with the caller's location.
void logFailure(std::exception_ptr error, const AppLogger::Location& location);
/// The failure's readable description, as the screens show it.
std::string failureText(std::exception_ptr error);

}  // namespace brenlow
