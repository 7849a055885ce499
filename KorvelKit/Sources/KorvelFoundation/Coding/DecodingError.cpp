/*
 * Builds the error's text once, at construction, so what() can return a stored string without
 * allocating.
 */
#include "KorvelFoundation/Coding/DecodingError.hpp"

namespace korvel {

namespace {

std::string messageFor(const std::string& path, const std::string& description) {
    if (path.empty()) {
        return description;
    }
    return description + " (at " + path + ")";
}

}  // namespace

// The message reads the stored path and description, so message_ must stay declared after them.
DecodingError::DecodingError(Code code, std::string codingPath, std::string description)
    : code_(code),
      codingPath_(std::move(codingPath)),
      description_(std::move(description)),
      message_(messageFor(codingPath_, description_)) {}

DecodingError DecodingError::prefixed(std::string_view component) const {
    std::string path(component);
    if (!codingPath_.empty()) {
        // Adding "entries" to "[3]" gives "entries[3]"; adding "statistics" then gives
        // "statistics.entries[3]".
        if (codingPath_.front() != '[') {
            path += '.';
        }
        path += codingPath_;
    }
    return DecodingError(code_, std::move(path), description_);
}

}  // namespace korvel
