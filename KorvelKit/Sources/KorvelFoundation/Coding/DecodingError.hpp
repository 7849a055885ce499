#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace korvel {

// The one error every keyed decode throws. A failure anywhere inside a message fails the whole message;
// `codingPath` says where ("statistics.entries[3]"), `description` says what was wrong.
class DecodingError : public std::exception {
  public:
    enum class Code {
        keyNotFound,    // a required key is absent
        valueNotFound,  // a required key holds null
        typeMismatch,   // the value has the wrong JSON type (a text where a number belongs)
        dataCorrupted,  // right type, unacceptable value (unknown raw value, 0.5 for an integer, bad UUID,
                        // bad bytes)
    };

    DecodingError(Code code, std::string codingPath, std::string description);

    Code code() const noexcept { return code_; }
    const std::string& codingPath() const noexcept { return codingPath_; }
    const std::string& description() const noexcept { return description_; }

    // "description (at path)", or the bare description at the top level.
    const char* what() const noexcept override { return message_.c_str(); }

    // The same error seen from the enclosing value: a key ("clientID") or an element ("[2]") in front.
    DecodingError prefixed(std::string_view component) const;

  private:
    Code code_;
    std::string codingPath_;
    std::string description_;
    std::string message_;
};

}  // namespace korvel
