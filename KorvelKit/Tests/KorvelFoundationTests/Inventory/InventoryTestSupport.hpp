#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KorvelFoundation/Coding/DecodingError.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/WireFormat.hpp"

namespace korvel::testing {

// Encodes a value, checks that both wire forms (JSON text for files, CBOR for the sockets) give it back
// equal, and returns the keyed form for further checks.
template <class T>
JSON expectRoundTrip(const T& value) {
    const JSON encoded = coding::encodeValue(value);
    EXPECT_EQ(wire::decodeJSONText<T>(wire::encodeJSONText(value)), value) << encoded.dump();
    EXPECT_EQ(wire::decodeCBOR<T>(wire::encodeCBOR(value)), value) << encoded.dump();
    return encoded;
}

// One way to spoil (or vary) an encoded record, with the outcome expected of decoding it.
struct DecodeFailureCase {
    std::string name;
    std::function<void(JSON&)> change;
    DecodingError::Code code;
    std::string codingPath;
};

template <class T>
void expectDecodeFailures(const JSON& valid, const std::vector<DecodeFailureCase>& cases) {
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        JSON spoiled = valid;
        testCase.change(spoiled);
        try {
            (void)coding::decodeValue<T>(spoiled);
            ADD_FAILURE() << "decoded although it should fail";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.code(), testCase.code) << error.what();
            EXPECT_EQ(error.codingPath(), testCase.codingPath) << error.what();
        }
    }
}

// The keys an encoded record holds, in the sorted order of the keyed form.
inline std::vector<std::string> keysOf(const JSON& record) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items()) keys.push_back(key);
    return keys;
}

}  // namespace korvel::testing
