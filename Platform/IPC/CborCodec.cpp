/*
 * Writes JSON values as CBOR with a recursive writer and reads CBOR back through the library's
 * event-based reader. On the way out, each string, binary, array or map gets a head with its
 * length from appendHead, and its content follows directly. On the way in, BoundedBuilder passes
 * the reader's events on to the library's tree builder while counting open containers, and
 * decodeCbor turns each way of failing into an IPCError.
 */
#include "Platform/IPC/CborCodec.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/IPC/IPCError.hpp"

namespace platform::ipc {

namespace {

using Json = nlohmann::json;

// The library's own tree builder, with a nesting limit in front of it: returning false from a start event
// stops the reader before it recurses any deeper.
class BoundedBuilder {
public:
    // The tree is built directly in root, which must outlive this object. The true lets the
    // library's builder throw on a parse error, which is why decodeCbor has a catch around the
    // reader.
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
    // enter() comes first, so a container that is too deep never reaches the builder.
    bool start_object(std::size_t size) { return enter() && builder_.start_object(size); }
    // Takes back the count of the matching start event. A refused start ends the parse, so no end
    // event follows it and depth_ cannot drop below zero.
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
    // Counts the container being opened. With a limit of 128, the 128th level still passes and the
    // 129th is refused.
    bool enter() {
        if (++depth_ > kMaxCborNesting) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    std::size_t depth_ = 0;
    // Remembers why the parse stopped, since the reader's result alone is just false.
    bool tooDeep_ = false;
};

// The bytes of `value`, most significant first.
template <class Unsigned>
void appendBigEndian(std::vector<std::uint8_t>& out, Unsigned value) {
    // For the 16-bit value 0x1234, shift 8 writes 0x12 and shift 0 writes 0x34. The counter must
    // be signed: the loop ends when it reaches -8.
    for (int shift = static_cast<int>(sizeof(Unsigned) * 8) - 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The head of an item: its major type (the top three bits) and its argument in the fewest bytes.
void appendHead(std::vector<std::uint8_t>& out, std::uint8_t major, std::uint64_t argument) {
    // The major type arrives already shifted into the top bits, so the argument can simply be
    // or-ed in. Values up to 23 fit in the low five bits; above that, 0x18 to 0x1B announce 1, 2,
    // 4 or 8 bytes. An array of 500 elements starts with 99 01 F4.
    if (argument <= 0x17) {
        out.push_back(static_cast<std::uint8_t>(major | argument));
    } else if (argument <= std::numeric_limits<std::uint8_t>::max()) {
        out.push_back(static_cast<std::uint8_t>(major | 0x18));
        out.push_back(static_cast<std::uint8_t>(argument));
    } else if (argument <= std::numeric_limits<std::uint16_t>::max()) {
        out.push_back(static_cast<std::uint8_t>(major | 0x19));
        appendBigEndian(out, static_cast<std::uint16_t>(argument));
    } else if (argument <= std::numeric_limits<std::uint32_t>::max()) {
        out.push_back(static_cast<std::uint8_t>(major | 0x1A));
        appendBigEndian(out, static_cast<std::uint32_t>(argument));
    } else {
        out.push_back(static_cast<std::uint8_t>(major | 0x1B));
        appendBigEndian(out, argument);
    }
}

void appendText(std::vector<std::uint8_t>& out, const std::string& text) {
    // The length counts bytes, not characters, as CBOR requires.
    appendHead(out, 0x60, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

void appendFloat(std::vector<std::uint8_t>& out, double value) {
    // Half precision only for the three values that have no other short form, as the library writes them.
    if (std::isnan(value)) {
        // NaN is handled first because it fails every range comparison below and would end up in
        // the eight-byte form. All NaNs become these same three bytes.
        out.insert(out.end(), {0xF9, 0x7E, 0x00});
    } else if (std::isinf(value)) {
        out.insert(out.end(), {0xF9, static_cast<std::uint8_t>(value > 0 ? 0x7C : 0xFC), 0x00});
    } else if (value >= static_cast<double>(std::numeric_limits<float>::lowest()) &&
               value <= static_cast<double>(std::numeric_limits<float>::max()) &&
               std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<float>(value))) ==
                   std::bit_cast<std::uint64_t>(value)) {
        // Reached only if the value survives the trip to float and back bit for bit: 1.5 becomes
        // FA 3F C0 00 00, while 0.1 takes the eight-byte form. The range test comes before the
        // narrowing because converting a double outside float's range is undefined.
        out.push_back(0xFA);
        appendBigEndian(out, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
    } else {
        out.push_back(0xFB);
        appendBigEndian(out, std::bit_cast<std::uint64_t>(value));
    }
}

}  // namespace

// Only appends, so bytes already in out stay in front. It calls itself once per level of nesting.
void appendCbor(const Json& value, std::vector<std::uint8_t>& out) {
    switch (value.type()) {
    case Json::value_t::null: out.push_back(0xF6); break;
    case Json::value_t::boolean: out.push_back(value.get<bool>() ? 0xF5 : 0xF4); break;
    case Json::value_t::number_integer: {
        // A signed number can still be positive and then goes out as an unsigned item. A negative
        // one is stored as -1 - number: -500 becomes 499, written 39 01 F3. This form also holds
        // for the smallest 64-bit integer, where a plain negation would overflow.
        const auto number = value.get<Json::number_integer_t>();
        if (number >= 0)
            appendHead(out, 0x00, static_cast<std::uint64_t>(number));
        else
            appendHead(out, 0x20, static_cast<std::uint64_t>(-1 - number));
        break;
    }
    case Json::value_t::number_unsigned: appendHead(out, 0x00, value.get<Json::number_unsigned_t>()); break;
    case Json::value_t::number_float: appendFloat(out, value.get<Json::number_float_t>()); break;
    case Json::value_t::string: appendText(out, value.get_ref<const Json::string_t&>()); break;
    case Json::value_t::binary: {
        const Json::binary_t& bytes = value.get_binary();
        // The subtype goes out as a CBOR tag ahead of the byte string's own head.
        if (bytes.has_subtype()) {
            // A tag below 24 still takes its one-byte argument, as the library writes it.
            if (bytes.subtype() <= std::numeric_limits<std::uint8_t>::max())
                out.insert(out.end(), {0xD8, static_cast<std::uint8_t>(bytes.subtype())});
            else
                appendHead(out, 0xC0, bytes.subtype());
        }
        appendHead(out, 0x40, bytes.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
        break;
    }
    case Json::value_t::array:
        appendHead(out, 0x80, value.size());
        for (const Json& element : value.get_ref<const Json::array_t&>()) appendCbor(element, out);
        break;
    case Json::value_t::object:
        // size() is the number of pairs, which is what the head of a map holds, not the number of
        // keys and values together.
        appendHead(out, 0xA0, value.size());
        for (const auto& [key, element] : value.get_ref<const Json::object_t&>()) {
            appendText(out, key);
            appendCbor(element, out);
        }
        break;
    case Json::value_t::discarded: break;
    }
}

std::vector<std::uint8_t> encodeCbor(const Json& value) {
    std::vector<std::uint8_t> out;
    appendCbor(value, out);
    return out;
}

nlohmann::json decodeCbor(std::span<const std::uint8_t> bytes) {
    Json result;
    BoundedBuilder builder(result);
    bool complete = false;
    try {
        // The final true demands that the item uses up all the input, so trailing bytes count as
        // an error.
        complete = Json::sax_parse(bytes.begin(), bytes.end(), &builder, Json::input_format_t::cbor, true);
    } catch (const Json::exception& error) {
        // Library exceptions are translated here, so callers have one error type to handle.
        throw IPCError(IPCErrorCode::malformedFrame, std::string("body is not valid CBOR: ") + error.what());
    }
    // Asked before complete, because stopping at the limit also leaves complete false and would be
    // reported with the general message.
    if (builder.tooDeep())
        throw IPCError(IPCErrorCode::malformedFrame,
                       "body nests deeper than " + std::to_string(kMaxCborNesting) + " levels");
    if (!complete) throw IPCError(IPCErrorCode::malformedFrame, "body is not valid CBOR");
    return result;
}

}  // namespace platform::ipc
