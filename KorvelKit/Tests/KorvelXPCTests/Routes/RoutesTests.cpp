/*
 * Keeps the expected route table as data and compares it with what Routes builds. The main test
 * walks both lists by index, checking each descriptor and which of two services registers it.
 * Static assertions cover the C++ message and reply types, which the descriptors carry only as
 * text. The remaining tests cover unique paths, single instances, the encoding of deletion
 * outcomes and the interface version.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "KorvelXPC/Routes/Routes.hpp"

namespace korvel {
namespace {

using xpc::ReplyKind;
using xpc::RouteDescriptor;

// One expected route. The name only labels a failure in the trace; the two flags say which
// services must register the route, and both may be set.
struct RouteRow {
    const char* name;
    RouteDescriptor descriptor;
    bool privileged;
    bool statistics;
};

// Each descriptor gives the path components, the message type's name, the reply type's name and
// the reply kind. An empty type name goes with a route that takes no message or sends no reply.
// Only ping is expected in both services.
std::vector<RouteRow> expectedRoutes() {
    return {
        {"ping", {{"ping"}, "String", "String", ReplyKind::single}, true, true},
        {"deleteFiles",
         {{"deleteFiles"}, "PrivilegedFileDeleteRequest", "Array<Bool>", ReplyKind::single},
         true,
         false},
        {"deleteFilesWithOutcomes",
         {{"deleteFilesWithOutcomes"}, "PrivilegedFileDeleteRequest", "Array<PrivilegedFileDeleteOutcome>",
          ReplyKind::single},
         true,
         false},
        {"toggleTrim", {{"toggleTrim"}, "Bool", "Bool", ReplyKind::single}, true, false},
        {"getTrimStatus", {{"getTrimStatus"}, "", "Bool", ReplyKind::single}, true, false},
        {"setLaunchItemEnabled",
         {{"setLaunchItemEnabled"}, "LaunchItemMutationRequest", "", ReplyKind::none},
         true,
         false},
        {"uninstallLegacyFiles", {{"uninstallLegacyFiles"}, "", "", ReplyKind::none}, true, false},
        {"statsSubscribe",
         {{"stats", "subscribe"}, "StatsSubscriptionRequest", "StatsUpdateBatch", ReplyKind::sequence},
         false,
         true},
        {"statsUpdateSubscription",
         {{"stats", "updateSubscription"}, "StatsSubscriptionRequest", "", ReplyKind::none},
         false,
         true},
        {"statsUnsubscribe",
         {{"stats", "unsubscribe"}, "StatsSubscriptionKey", "", ReplyKind::none},
         false,
         true},
        {"hardwareCatalog",
         {{"hardware", "catalog"}, "", "HardwareCatalogSnapshot", ReplyKind::single},
         false,
         true},
        {"systemInventory",
         {{"system", "inventory"}, "", "SystemInventorySnapshot", ReplyKind::single},
         false,
         true},
        {"displayCatalog",
         {{"display", "catalog"}, "", "DisplayCatalogSnapshot", ReplyKind::single},
         false,
         true},
    };
}

// The order has to match expectedRoutes(), since rows are compared by index: swapping two entries
// here fails both rows. A new route needs an entry at the same position in each list.
std::vector<RouteDescriptor> actualRoutes() {
    return {
        Routes::ping().descriptor,
        Routes::deleteFiles().descriptor,
        Routes::deleteFilesWithOutcomes().descriptor,
        Routes::toggleTrim().descriptor,
        Routes::getTrimStatus().descriptor,
        Routes::setLaunchItemEnabled().descriptor,
        Routes::uninstallLegacyFiles().descriptor,
        Routes::statsSubscribe().descriptor,
        Routes::statsUpdateSubscription().descriptor,
        Routes::statsUnsubscribe().descriptor,
        Routes::hardwareCatalog().descriptor,
        Routes::systemInventory().descriptor,
        Routes::displayCatalog().descriptor,
    };
}

// Counts exactly one occurrence, so a route registered twice reads as not registered and fails a
// row whose flag is true. For a row whose flag is false, a double registration shows up only in
// the size check at the end of the table test.
bool registers(const std::vector<RouteDescriptor>& service, const RouteDescriptor& route) {
    return std::count(service.begin(), service.end(), route) == 1;
}

// The C++ types the message layer encodes and decodes with.
static_assert(std::is_same_v<std::remove_cvref_t<decltype(Routes::statsSubscribe())>::MessageType,
                             StatsSubscriptionRequest>);
// The descriptor names just the element, "StatsUpdateBatch", and marks the stream by its reply
// kind; the C++ type carries the same fact in the SequenceOf wrapper.
static_assert(std::is_same_v<std::remove_cvref_t<decltype(Routes::statsSubscribe())>::ReplyType,
                             xpc::SequenceOf<StatsUpdateBatch>>);
static_assert(
    std::is_same_v<std::remove_cvref_t<decltype(Routes::deleteFiles())>::ReplyType, std::vector<bool>>);
static_assert(std::is_same_v<std::remove_cvref_t<decltype(Routes::statsUnsubscribe())>::MessageType,
                             StatsSubscriptionKey>);
// NoMessage is the C++ side of the empty message name in this route's descriptor.
static_assert(
    std::is_same_v<std::remove_cvref_t<decltype(Routes::getTrimStatus())>::MessageType, xpc::NoMessage>);

static_assert(std::is_same_v<std::remove_cvref_t<decltype(Routes::hardwareCatalog())>::ReplyType,
                             HardwareCatalogSnapshot>);

TEST(RouteTable, HasExactlyTheThirteenRoutes) {
    const auto expected = expectedRoutes();
    const auto actual = actualRoutes();
    // Stops the test on a mismatch, because the loop indexes both lists up to the expected size.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(actual[i], expected[i].descriptor);
        // Comparing with the flag checks both directions: a route missing from its service fails,
        // and so does a statistics route offered by the privileged one.
        EXPECT_EQ(registers(Routes::privilegedServiceRoutes(), actual[i]), expected[i].privileged);
        EXPECT_EQ(registers(Routes::statisticsServiceRoutes(), actual[i]), expected[i].statistics);
    }
    // Seven routes per service, with ping counted in both, make 14 for 13 distinct routes. A route
    // that a service registers but this table lacks would raise the sum.
    EXPECT_EQ(Routes::privilegedServiceRoutes().size() + Routes::statisticsServiceRoutes().size(), 14u);
}

TEST(RouteTable, RoutesAreDistinguishableByTheirDescriptors) {
    const auto actual = actualRoutes();
    // The set drops equal paths, so the sizes agree only when each path is unique. Routes that
    // differ just in message or reply type would fail here.
    std::set<std::vector<std::string>> paths;
    for (const auto& route : actual) paths.insert(route.pathComponents);
    EXPECT_EQ(paths.size(), actual.size());
}

TEST(RouteTable, ValuesAreBuiltOnce) {
    // Comparing addresses requires the accessors to return references to one lasting object
    // instead of a fresh value per call.
    EXPECT_EQ(&Routes::statsSubscribe(), &Routes::statsSubscribe());
    EXPECT_EQ(&Routes::ping().descriptor, &Routes::ping().descriptor);
}

// A kind of outcome that a later daemon adds reads as a failure, so that its reply still decodes.
TEST(RouteTable, DeletionOutcomesTravelAsTheirNamesAndAnUnknownOneIsAFailure) {
    using Outcome = PrivilegedFileDeleteOutcome;
    const JSON written = std::vector<Outcome>{Outcome::alreadyGone, Outcome::otherFileSystem};
    EXPECT_EQ(written, JSON::parse(R"(["alreadyGone", "otherFileSystem"])"));
    // "quarantined" matches no known outcome and becomes failed, while the known entry beside it
    // keeps its value and position.
    EXPECT_EQ(JSON::parse(R"(["protectedFolder", "quarantined"])").get<std::vector<Outcome>>(),
              (std::vector<Outcome>{Outcome::protectedFolder, Outcome::failed}));
    // The tolerance covers unknown names only: an element that is not a string is still an error.
    EXPECT_THROW(JSON::parse("[3]").get<std::vector<Outcome>>(), DecodingError);
}

TEST(RouteTable, InterfaceVersionAndPingReply) {
    // Ping answers with the version after a "v", so raising the version changes both expectations
    // together.
    EXPECT_EQ(Routes::apiVersion, 19);
    EXPECT_EQ(Routes::pingReply(), "v19");
}

}  // namespace
}  // namespace korvel
