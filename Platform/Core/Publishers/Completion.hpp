#pragma once

#include <exception>

namespace platform {

/// The value of a publisher that only signals that something happened.
struct Void {
    bool operator==(const Void&) const = default;
};

/// How a publisher ended: finished normally, or failed with an exception (any exception type; operators pass
/// failures through unchanged).
struct Completion {
    std::exception_ptr failure;

    static Completion finished() { return {}; }
    static Completion failed(std::exception_ptr error) { return {std::move(error)}; }
    bool isFinished() const { return failure == nullptr; }
    bool isFailure() const { return failure != nullptr; }
    /// Rethrows the failure; does nothing for a normal finish.
    void rethrowIfFailed() const {
        if (failure) std::rethrow_exception(failure);
    }
};

}  // namespace platform
