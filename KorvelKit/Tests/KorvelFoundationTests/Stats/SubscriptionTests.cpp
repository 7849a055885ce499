/*
 * Checks how subscription data travels as JSON and CBOR, and how a request turns into the set of
 * daemon services it needs. Most tests build a value, encode it, then compare the JSON with a
 * literal, decode it back, or damage it and expect DecodingError. The key and request tests share
 * two fixed identifiers, so their results depend on the field being changed. The parameterised
 * suite at the end makes one edit per row to a valid request and also checks the coding path
 * reported by the error.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "KorvelFoundation/Coding/WireFormat.hpp"
#include "KorvelFoundation/Stats/StatsSubscriptionRequest.hpp"
#include "KorvelFoundation/Stats/WidgetStatisticOption.hpp"

namespace korvel {
namespace {

using Indices = std::set<std::int64_t>;

// Both literals must stay well-formed, because the result of fromString is dereferenced during
// static initialisation, before a test could report a parse failure. They must also differ, or the
// swapped key below would equal the original.
const StatsClientID kClient(*UUID::fromString("11111111-2222-4333-8444-555555555555"));
const StatsSubscriptionID kSubscription(*UUID::fromString("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));

TEST(WidgetStatisticsSetTest, PlainSetEncodesEachStatisticWithAllItems) {
    // Naming std::set in full selects the constructor that takes statistics alone; the tests below
    // use the one taking a map of index sets.
    const WidgetStatisticsSet set(
        std::set<WidgetStatistic>{WidgetStatistic::cpuUsage, WidgetStatistic::ramWired});
    // The wire form is one flat array alternating a statistic's name with its index list, not an
    // object. An empty list stands for all items, and cpuUsage comes first because statistics sort
    // in declaration order.
    EXPECT_EQ(coding::encodeValue(set), JSON::parse(R"({"entries": ["cpuUsage", [], "ramWired", []]})"));
    EXPECT_NE(set, WidgetStatisticsSet());
    EXPECT_NE(set, WidgetStatisticsSet(std::set<WidgetStatistic>{WidgetStatistic::cpuUsage}));
    EXPECT_EQ(coding::decodeValue<WidgetStatisticsSet>(coding::encodeValue(set)), set);
}

TEST(WidgetStatisticsSetTest, Decoding) {
    using Entries = std::map<WidgetStatistic, Indices>;
    EXPECT_EQ(coding::decodeValue<WidgetStatisticsSet>(JSON::parse(R"({"entries": []})")),
              WidgetStatisticsSet());
    // Indices land in a set, so order and repeats are lost: [3, 3, 1] becomes {1, 3}.
    EXPECT_EQ(
        coding::decodeValue<WidgetStatisticsSet>(JSON::parse(R"({"entries": ["cpuUsage", [3, 3, 1]]})")),
        WidgetStatisticsSet(Entries{{WidgetStatistic::cpuUsage, {1, 3}}}));
    // A repeated statistic replaces its earlier entry instead of merging with it: cpuCore first
    // gets {1}, then ends as {7}, not {1, 7}.
    EXPECT_EQ(coding::decodeValue<WidgetStatisticsSet>(
                  JSON::parse(R"({"entries": ["cpuCore", [1], "gpuUsage", [], "cpuCore", [7]]})")),
              WidgetStatisticsSet(Entries{{WidgetStatistic::cpuCore, {7}}, {WidgetStatistic::gpuUsage, {}}}));
    // In order: no entries key, a name without its list, a fractional index, an index given as a
    // string, a name in the wrong case, and an object where the flat array belongs. A lenient
    // reader could accept several of these, so they are pinned as errors.
    for (const auto* bad : {R"({})", R"({"entries": ["cpuUsage"]})", R"({"entries": ["cpuUsage", [0.5]]})",
                            R"({"entries": ["cpuUsage", ["1"]]})", R"({"entries": ["CPUUsage", []]})",
                            R"({"entries": {"cpuUsage": []}})"}) {
        EXPECT_THROW(coding::decodeValue<WidgetStatisticsSet>(JSON::parse(bad)), DecodingError) << bad;
    }
}

TEST(WidgetStatisticsSetTest, Contains) {
    using Entries = std::map<WidgetStatistic, Indices>;
    // An empty index set acts as a wildcard, so index 63 matches although it was never listed. A
    // non-empty set matches just its own members, which is why twoCores rejects 2.
    const WidgetStatisticsSet allCores(Entries{{WidgetStatistic::cpuCore, {}}});
    const WidgetStatisticsSet twoCores(Entries{{WidgetStatistic::cpuCore, {0, 1}}});
    EXPECT_TRUE(allCores.contains(WidgetStatistic::cpuCore, 0));
    EXPECT_TRUE(allCores.contains(WidgetStatistic::cpuCore, 63));
    EXPECT_TRUE(twoCores.contains(WidgetStatistic::cpuCore, 1));
    EXPECT_FALSE(twoCores.contains(WidgetStatistic::cpuCore, 2));
    // A statistic with no entry does not match; absence must not be confused with the empty-set
    // wildcard.
    EXPECT_FALSE(twoCores.contains(WidgetStatistic::gpuUsage, 0));
}

TEST(WidgetStatisticOptionTest, ChangingTheKindRestartsTheIndex) {
    WidgetStatisticOption option(WidgetStatistic::cpuCore, 4);
    // Assigning the kind it already has must leave the index at 4. Only a real change resets it to
    // 0, so callers that want another index have to set it after the kind.
    option.setKind(WidgetStatistic::cpuCore);
    EXPECT_EQ(option.index, 4);
    option.setKind(WidgetStatistic::gpuUsage);
    EXPECT_EQ(option.index, 0);
    EXPECT_EQ(option.kind(), WidgetStatistic::gpuUsage);
    // Two options built separately from the same kind and index are unequal, so equality covers
    // more than those two fields. Compare copies, or options given the same id, when equality is
    // wanted.
    EXPECT_NE(WidgetStatisticOption(WidgetStatistic::cpuCore, 4),
              WidgetStatisticOption(WidgetStatistic::cpuCore, 4));
}

TEST(WidgetStatisticOptionTest, CodingNeedsAllThreeKeys) {
    // The id is passed in so that the encoded JSON can be compared with a literal.
    const WidgetStatisticOption option(*UUID::fromString("0f0e0d0c-0b0a-4908-8706-050403020100"),
                                       WidgetStatistic::networkService, 2);
    const JSON json = coding::encodeValue(option);
    EXPECT_EQ(json, JSON::parse(R"({"id": "0f0e0d0c-0b0a-4908-8706-050403020100", "kind": "networkService",
                                    "index": 2})"));
    EXPECT_EQ(coding::decodeValue<WidgetStatisticOption>(json), option);
    for (const auto* key : {"id", "kind", "index"}) {
        // A fresh copy per pass means exactly one key is missing each time; erasing from the
        // shared object would let an earlier removal cause the later failures.
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(coding::decodeValue<WidgetStatisticOption>(missing), DecodingError) << key;
    }
}

TEST(StatsSubscriptionKeyTest, EqualKeysHashAlikeAndMissingIdentifiersFail) {
    const StatsSubscriptionKey key{kClient, kSubscription};
    // Holds the same two UUIDs in opposite roles. Even if a hash mixed them symmetrically and both
    // landed in one bucket, equality would have to tell them apart.
    const StatsSubscriptionKey swapped{StatsClientID(kSubscription.rawValue),
                                       StatsSubscriptionID(kClient.rawValue)};
    std::unordered_set<StatsSubscriptionKey> table{key};
    // The lookup uses a separately built key, so it succeeds only if equal keys also hash alike.
    EXPECT_TRUE(table.contains(StatsSubscriptionKey{kClient, kSubscription}));
    EXPECT_FALSE(table.contains(swapped));
    EXPECT_EQ(coding::decodeValue<StatsSubscriptionKey>(coding::encodeValue(key)), key);
    auto json = coding::encodeValue(key);
    // An identifier is written as an object with a rawValue member, not as a bare string. The
    // failure table relies on this for its "subscriptionID.rawValue" path.
    EXPECT_EQ(json["clientID"], JSON::parse(R"({"rawValue": "11111111-2222-4333-8444-555555555555"})"));
    json.erase("subscriptionID");
    EXPECT_THROW(coding::decodeValue<StatsSubscriptionKey>(json), DecodingError);
}

TEST(StatsSubscriptionRequestTest, RequiredServicesJoinStatisticsAndNamedServices) {
    const StatsSubscriptionRequest request(
        kClient, kSubscription,
        std::set<WidgetStatistic>{WidgetStatistic::cpuUsage, WidgetStatistic::processRAMRealUsage,
                                  WidgetStatistic::fanSpeed},
        {DaemonService::storageSmart}, StatisticUpdateFrequency::medium);
    // The result is a union of both inputs: cpuUsage needs cpu, processRAMRealUsage needs
    // processRAMUsage, fanSpeed needs sensors, and storageSmart is named directly. Three
    // statistics and one service give four services.
    EXPECT_EQ(request.requiredServices(),
              (std::set<DaemonService>{DaemonService::cpu, DaemonService::processRAMUsage,
                                       DaemonService::sensors, DaemonService::storageSmart}));
}

TEST(StatsSubscriptionRequestTest, ServicesOnlyRequest) {
    const auto request = StatsSubscriptionRequest::initForServices(
        kClient, kSubscription, {DaemonService::gpuStatistics, DaemonService::storageStatistics},
        StatisticUpdateFrequency::slow);
    const JSON json = coding::encodeValue(request);
    // The statistics key is still written when the request names none, because decoding fails
    // without it.
    EXPECT_EQ(json["statistics"], JSON::parse(R"({"entries": []})"));
    // Frequencies travel as zero-based numbers, so slow, the fourth one, is 3.
    EXPECT_EQ(json["frequency"], JSON(3));
    EXPECT_EQ(request.requiredServices(), request.services);
    EXPECT_EQ(wire::decodeCBOR<StatsSubscriptionRequest>(wire::encodeCBOR(request)), request);
}

TEST(StatsSubscriptionRequestTest, EncodingAlwaysWritesFiveKeysAndServicesMayBeMissing) {
    const StatsSubscriptionRequest request(kClient, kSubscription,
                                           std::set<WidgetStatistic>{WidgetStatistic::ramWired}, {},
                                           StatisticUpdateFrequency::fast);
    JSON json = coding::encodeValue(request);
    // The five are clientID, subscriptionID, statistics, services and frequency. An empty services
    // list is written as [] instead of being dropped.
    EXPECT_EQ(json.size(), 5u);
    EXPECT_EQ(json["services"], JSON::array());
    // Decoding is more tolerant than encoding: a missing services key reads as an empty set and an
    // unknown key is ignored, so the result still equals the original request.
    json.erase("services");
    json["newerKey"] = 1;
    const auto decoded = coding::decodeValue<StatsSubscriptionRequest>(json);
    EXPECT_EQ(decoded, request);
    EXPECT_EQ(decoded.requiredServices(), std::set<DaemonService>{DaemonService::ram});
    json["services"] = nullptr;
    EXPECT_EQ(coding::decodeValue<StatsSubscriptionRequest>(json), request);
    // Services travel as numbers, 4 for ram and 5 for cpu, and the repeated 4 collapses in the
    // set.
    json["services"] = JSON::parse("[4, 4, 5]");
    EXPECT_EQ(coding::decodeValue<StatsSubscriptionRequest>(json).services,
              (std::set<DaemonService>{DaemonService::ram, DaemonService::cpu}));
}

TEST(StatsSubscriptionRequestTest, EqualityAndKey) {
    StatsSubscriptionRequest a(kClient, kSubscription, std::set<WidgetStatistic>{WidgetStatistic::cpuUsage},
                               {}, StatisticUpdateFrequency::fast);
    StatsSubscriptionRequest b = a;
    b.frequency = StatisticUpdateFrequency::ultraSlow;
    EXPECT_NE(a, b);
    // The key ignores the frequency, so a request changed in that way still identifies the same
    // subscription although the requests compare unequal.
    EXPECT_EQ(a.key(), b.key());
}

// One edit to a valid request, with the position at which decoding must report the failure.
struct BadRequestCase {
    const char* name;
    const char* key;
    JSON value;  // null erases the key
    // Expected codingPath text: object keys joined by dots, array positions as zero-based indices
    // in brackets.
    const char* path;
};

class StatsSubscriptionRequestFailure : public testing::TestWithParam<BadRequestCase> {};

TEST_P(StatsSubscriptionRequestFailure, FailsTheWholeRequest) {
    const auto& c = GetParam();
    const StatsSubscriptionRequest request(kClient, kSubscription,
                                           std::set<WidgetStatistic>{WidgetStatistic::cpuUsage},
                                           {DaemonService::ram}, StatisticUpdateFrequency::fast);
    JSON json = coding::encodeValue(request);
    // Because null means removal here, a row cannot be used to store a literal null under a key.
    if (c.value.is_null()) {
        json.erase(c.key);
    } else {
        json[c.key] = c.value;
    }
    // A plain try block is used because the caught error has to be inspected; EXPECT_THROW would
    // check its type alone. FAIL covers the case where decoding wrongly succeeds.
    try {
        coding::decodeValue<StatsSubscriptionRequest>(json);
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.codingPath(), c.path);
    }
}

// Range rows sit just past the end: frequencies run 0 to 6 and services 0 to 13. In [4, 14] the 4
// is valid, so the path names position 1. "diskUsage" is reported at entries[2] because the
// position counts the flat array, where cpuUsage and its list fill 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Table, StatsSubscriptionRequestFailure,
    testing::Values(BadRequestCase{"MissingClient", "clientID", nullptr, "clientID"},
                    BadRequestCase{"MissingStatistics", "statistics", nullptr, "statistics"},
                    BadRequestCase{"MissingFrequency", "frequency", nullptr, "frequency"},
                    BadRequestCase{"FrequencyOutOfRange", "frequency", 7, "frequency"},
                    BadRequestCase{"ServiceOutOfRange", "services", JSON::parse("[4, 14]"), "services[1]"},
                    BadRequestCase{"BadUUID", "subscriptionID", JSON::parse(R"({"rawValue": "x"})"),
                                   "subscriptionID.rawValue"},
                    BadRequestCase{"UnknownStatistic", "statistics",
                                   JSON::parse(R"({"entries": ["cpuUsage", [], "diskUsage", []]})"),
                                   "statistics.entries[2]"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvel
