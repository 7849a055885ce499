#pragma once

#include <stdexcept>
#include <string>

namespace brenlow {

/// A value that could not be encoded or decoded by the coding helpers.
class CodingError : public std::runtime_error {
public:
    enum class Code { invalidValue, dataCorrupted, typeMismatch };
    CodingError(Code code, const std::string& description) : std::runtime_error(description), code_(code) {}
    Code code() const noexcept { return code_; }

private:
    Code code_;
};

}  // namespace brenlow
