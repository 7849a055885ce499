/*
 * Turns a stored exception into a log entry or a text by rethrowing it inside a try block, where
 * its type can be told.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackErrors.hpp"

#include <stdexcept>

namespace brenlow {

void logFailure(std::exception_ptr error, const AppLogger::Location& location) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        AppLogger::logError(failure, location);
    } catch (...) {
        AppLogger::logError(std::runtime_error("Unknown error"), location);
    }
}

std::string failureText(std::exception_ptr error) {
    // No error gives an empty text, not "Unknown error".
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace brenlow
