#pragma once

#include <stdexcept>
#include <string>

namespace korvel {

/// What went wrong with a 128-bit value: text that is not a number, or an operation whose result has no value
/// (an overflow, a division by zero, a conversion out of range).
class UInt128Error : public std::runtime_error {
public:
    enum class Code { invalidString, overflow, divisionByZero, outOfRange };
    UInt128Error(Code code, const std::string& description) : std::runtime_error(description), code_(code) {}
    Code code() const noexcept { return code_; }

private:
    Code code_;
};

}  // namespace korvel
