#include "Platform/IPC/CborCodec.hpp"

#include <string>

#include "Platform/IPC/IPCError.hpp"

namespace platform::ipc {

namespace {

using Json = nlohmann::json;

// The library's own tree builder, with a nesting limit in front of it: returning false from a start event
// stops the reader before it recurses any deeper.
class BoundedBuilder {
public:
    explicit BoundedBuilder(Json& root) : builder_(root, true) {}

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return builder_.number_float(value, text);
    }
    bool string(Json::string_t& value) { return builder_.string(value); }
    bool binary(Json::binary_t& value) { return builder_.binary(value); }
    bool key(Json::string_t& value) { return builder_.key(value); }
    bool start_object(std::size_t size) { return enter() && builder_.start_object(size); }
    bool end_object() {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t size) { return enter() && builder_.start_array(size); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
        return builder_.parse_error(position, token, error);
    }
    bool tooDeep() const { return tooDeep_; }

private:
    bool enter() {
        if (++depth_ > kMaxCborNesting) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::vector<std::uint8_t> encodeCbor(const nlohmann::json& value) {
    return nlohmann::json::to_cbor(value);
}

nlohmann::json decodeCbor(std::span<const std::uint8_t> bytes) {
    Json result;
    BoundedBuilder builder(result);
    bool complete = false;
    try {
        complete = Json::sax_parse(bytes.begin(), bytes.end(), &builder, Json::input_format_t::cbor, true);
    } catch (const Json::exception& error) {
        throw IPCError(IPCErrorCode::malformedFrame, std::string("body is not valid CBOR: ") + error.what());
    }
    if (builder.tooDeep())
        throw IPCError(IPCErrorCode::malformedFrame,
                       "body nests deeper than " + std::to_string(kMaxCborNesting) + " levels");
    if (!complete) throw IPCError(IPCErrorCode::malformedFrame, "body is not valid CBOR");
    return result;
}

}  // namespace platform::ipc
