#include "KorvelFoundation/Coding/WireFormat.hpp"

#include <optional>

#include "Platform/Core/UTF8.hpp"

namespace korvel::wire {

namespace {

// Builds the document like the library's own DOM builder, but stops at kMaximumNestingDepth and keeps the
// first parse error instead of throwing from inside the reader.
class LimitedDepthBuilder {
  public:
    using number_integer_t = JSON::number_integer_t;
    using number_unsigned_t = JSON::number_unsigned_t;
    using number_float_t = JSON::number_float_t;
    using string_t = JSON::string_t;
    using binary_t = JSON::binary_t;

    explicit LimitedDepthBuilder(JSON& result) : builder_(result, false) {}

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) {
        return builder_.number_float(value, text);
    }
    bool string(string_t& value) { return validText(value) && builder_.string(value); }
    bool binary(binary_t& value) { return builder_.binary(value); }
    bool key(string_t& value) { return validText(value) && builder_.key(value); }

    bool start_object(std::size_t length) { return enter() && builder_.start_object(length); }
    bool end_object() {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t length) { return enter() && builder_.start_array(length); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        if (!error_) error_ = error.what();
        return false;
    }

    const std::optional<std::string>& error() const { return error_; }

  private:
    // CBOR text strings must be UTF-8, but the reader does not check; a string that is not would fail later,
    // when the record is written as JSON text, so it is refused here.
    bool validText(const string_t& value) {
        if (platform::isValidUTF8(value)) return true;
        if (!error_) error_ = "A text is not valid UTF-8.";
        return false;
    }

    bool enter() {
        if (++depth_ > kMaximumNestingDepth) {
            if (!error_)
                error_ = "The data nests deeper than " + std::to_string(kMaximumNestingDepth) + " levels.";
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<JSON> builder_;
    std::size_t depth_ = 0;
    std::optional<std::string> error_;
};

template <class Input>
JSON parse(Input&& input, nlohmann::json::input_format_t format, std::string_view what) {
    JSON result;
    LimitedDepthBuilder builder(result);
    bool accepted = false;
    try {
        accepted = JSON::sax_parse(std::forward<Input>(input), &builder, format, true);
    } catch (const JSON::exception& error) {
        throw DecodingError(DecodingError::Code::dataCorrupted, "",
                            "The given data was not valid " + std::string(what) + ": " + error.what());
    }
    if (!accepted || builder.error()) {
        throw DecodingError(DecodingError::Code::dataCorrupted, "",
                            "The given data was not valid " + std::string(what) +
                                (builder.error() ? ": " + *builder.error() : std::string(".")));
    }
    return result;
}

}  // namespace

JSON parseJSONText(std::string_view text) { return parse(text, JSON::input_format_t::json, "JSON"); }

JSON parseCBOR(std::span<const std::uint8_t> bytes) {
    return parse(bytes, JSON::input_format_t::cbor, "CBOR");
}

}  // namespace korvel::wire
