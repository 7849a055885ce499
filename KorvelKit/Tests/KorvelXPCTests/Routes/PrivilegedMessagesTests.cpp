/*
 * Pins the wire form of two privileged requests. Valid values are encoded, their JSON keys
 * inspected, and the result decoded and compared with the original. Malformed JSON has to end in
 * DecodingError instead of a partly filled request. A file URL parser is also driven directly with
 * a table of texts.
 */
#include <gtest/gtest.h>

#include "KorvelFoundation/Coding/WireFormat.hpp"
#include "KorvelXPC/Routes/LaunchItemMutationRequest.hpp"
#include "KorvelXPC/Routes/PrivilegedFileDeleteRequest.hpp"

namespace korvel {
namespace {

using Reason = PrivilegedFileDeleteRequest::Reason;

TEST(PrivilegedFileDeleteRequestTest, RoundTripsIncludingNoPaths) {
    for (const auto& request :
         {PrivilegedFileDeleteRequest{{}, Reason::userConfirmedCleanup},
          PrivilegedFileDeleteRequest{{"/home/a/.cache/x", "/opt/App"}, Reason::applicationUninstall},
          PrivilegedFileDeleteRequest{{"/x"}, Reason::legacyMigration}}) {
        const JSON json = coding::encodeValue(request);
        // An empty path list still has to be written as an array, because a request without
        // "paths" is rejected on decoding.
        EXPECT_TRUE(json["paths"].is_array());
        EXPECT_EQ(coding::decodeValue<PrivilegedFileDeleteRequest>(json), request);
        EXPECT_EQ(wire::decodeCBOR<PrivilegedFileDeleteRequest>(wire::encodeCBOR(request)), request);
    }
    // The reason travels as the enumerator's name, so renaming an enumerator changes the wire
    // format.
    EXPECT_EQ(coding::encodeValue(PrivilegedFileDeleteRequest{{}, Reason::applicationUninstall})["reason"],
              JSON("applicationUninstall"));
}

TEST(PrivilegedFileDeleteRequestTest, MalformedRequestsFail) {
    // In order: no paths, no reason, a string in place of the array, a number among the paths, a
    // reason with the wrong capital, and a null reason.
    for (const auto* bad :
         {R"({"reason": "userConfirmedCleanup"})", R"({"paths": []})",
          R"({"paths": "/x", "reason": "userConfirmedCleanup"})",
          R"({"paths": ["/x", 3], "reason": "userConfirmedCleanup"})",
          R"({"paths": [], "reason": "ApplicationUninstall"})", R"({"paths": [], "reason": null})"}) {
        EXPECT_THROW(coding::decodeValue<PrivilegedFileDeleteRequest>(JSON::parse(bad)), DecodingError)
            << bad;
    }
}

TEST(LaunchItemMutationRequestTest, CarriesThePathAsAFileURL) {
    // The name holds a space and a percent sign, which become %20 and %25. Left unescaped, "%.d"
    // would read as a broken escape on decoding.
    const LaunchItemMutationRequest request{"/etc/xdg/autostart/a b%.desktop", true};
    const JSON json = coding::encodeValue(request);
    EXPECT_EQ(json["url"], JSON("file:///etc/xdg/autostart/a%20b%25.desktop"));
    EXPECT_EQ(json["enabled"], JSON(true));
    EXPECT_EQ(coding::decodeValue<LaunchItemMutationRequest>(json), request);
    // Equality has to cover the flag too, or the round trip above would not notice a lost one.
    EXPECT_NE(request, (LaunchItemMutationRequest{request.url, false}));
}

TEST(LaunchItemMutationRequestTest, AcceptsOnlyLocalAbsoluteFileURLs) {
    struct Case {
        const char* text;
        std::optional<std::filesystem::path> path;
    };
    // An empty host and "localhost" both mean this machine, and escapes are decoded in either
    // case, so "/a%2Fb" gives "/a/b". The rejected texts have another host, no absolute path,
    // another or no scheme, an encoded NUL, a cut or non-hex escape, or a query.
    const Case cases[] = {
        {"file:///a/b.plist", "/a/b.plist"},
        {"file://localhost/a/b", "/a/b"},
        {"file:///a%2Fb", "/a/b"},
        {"file:///a/%e2%82%ac", "/a/\xe2\x82\xac"},
        {"file://server/a", std::nullopt},
        {"file://", std::nullopt},
        {"file:relative", std::nullopt},
        {"http:///a", std::nullopt},
        {"/a/b", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"file:///a%2", std::nullopt},
        {"file:///a%zz", std::nullopt},
        {"file:///a?b", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathFromFileURLText(c.text), c.path) << c.text;
    }
    EXPECT_THROW(
        coding::decodeValue<LaunchItemMutationRequest>(JSON::parse(R"({"url": "/a", "enabled": true})")),
        DecodingError);
    // The number 1 does not pass for true.
    EXPECT_THROW(
        coding::decodeValue<LaunchItemMutationRequest>(JSON::parse(R"({"url": "file:///a", "enabled": 1})")),
        DecodingError);
    EXPECT_THROW(coding::decodeValue<LaunchItemMutationRequest>(JSON::parse(R"({"enabled": true})")),
                 DecodingError);
}

}  // namespace
}  // namespace korvel
