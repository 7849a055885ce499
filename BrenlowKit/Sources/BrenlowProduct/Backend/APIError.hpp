#pragma once

#include <compare>
#include <stdexcept>
#include <string>

namespace brenlow {

/// A failure of the backend layer, carried as its message (what() is the message, unchanged). Compared and
/// ordered by the message text.
class APIError : public std::runtime_error {
public:
    explicit APIError(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }

    friend bool operator==(const APIError& a, const APIError& b) { return a.message() == b.message(); }
    friend std::strong_ordering operator<=>(const APIError& a, const APIError& b) {
        return a.message() <=> b.message();
    }
};

}  // namespace brenlow
