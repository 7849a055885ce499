#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace brenlow {

/// The result of an asynchronous backend operation: a value, or the error it failed with (an APIError, a
/// decoding error or a transport error, unchanged).
template <class T>
class Outcome {
public:
    static Outcome success(T value) { return Outcome(std::move(value), nullptr); }
    static Outcome failure(std::exception_ptr error) { return Outcome(std::nullopt, std::move(error)); }
    template <class E>
    static Outcome failure(E error) {
        return failure(std::make_exception_ptr(std::move(error)));
    }

    bool succeeded() const { return value_.has_value(); }
    explicit operator bool() const { return succeeded(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    std::exception_ptr error() const { return error_; }
    /// The error's readable description (its what()); empty on success.
    std::string errorMessage() const { return describe(error_); }
    /// The value, or the error thrown.
    const T& get() const {
        if (error_) std::rethrow_exception(error_);
        return *value_;
    }

    static std::string describe(std::exception_ptr error) {
        if (!error) return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            return failure.what();
        } catch (...) {
            return "Unknown error";
        }
    }

private:
    Outcome(std::optional<T> value, std::exception_ptr error) : value_(std::move(value)), error_(std::move(error)) {}
    std::optional<T> value_;
    std::exception_ptr error_;
};

}  // namespace brenlow
