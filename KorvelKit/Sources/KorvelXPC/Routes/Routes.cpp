#include "KorvelXPC/Routes/Routes.hpp"

namespace korvel::Routes {

namespace {

// Stable type names: they take part in route matching, so they never come from compiler type information.
constexpr const char* kText = "String";
constexpr const char* kTruthValue = "Bool";
constexpr const char* kTruthValues = "Array<Bool>";
constexpr const char* kNone = "";

// Route definitions are never destroyed: threads that outlive main (a detached unsubscribe, a connection still
// being served) may read them while the process's statics are torn down.
template <class Message, class Reply>
const xpc::Route<Message, Reply>& makeRoute(std::vector<std::string> path, std::string messageType,
                                            std::string replyType, xpc::ReplyKind replyKind) {
    return *new xpc::Route<Message, Reply>{
        {std::move(path), std::move(messageType), std::move(replyType), replyKind}};
}

}  // namespace

std::string pingReply() { return "v" + std::to_string(apiVersion); }

const xpc::Route<std::string, std::string>& ping() {
    static const auto& route =
        makeRoute<std::string, std::string>({"ping"}, kText, kText, xpc::ReplyKind::single);
    return route;
}

const xpc::Route<PrivilegedFileDeleteRequest, std::vector<bool>>& deleteFiles() {
    static const auto& route = makeRoute<PrivilegedFileDeleteRequest, std::vector<bool>>(
        {"deleteFiles"}, "PrivilegedFileDeleteRequest", kTruthValues, xpc::ReplyKind::single);
    return route;
}

const xpc::Route<PrivilegedFileDeleteRequest, std::vector<PrivilegedFileDeleteOutcome>>& deleteFilesWithOutcomes() {
    static const auto& route = makeRoute<PrivilegedFileDeleteRequest, std::vector<PrivilegedFileDeleteOutcome>>(
        {"deleteFilesWithOutcomes"}, "PrivilegedFileDeleteRequest", "Array<PrivilegedFileDeleteOutcome>",
        xpc::ReplyKind::single);
    return route;
}

const xpc::Route<bool, bool>& toggleTrim() {
    static const auto& route =
        makeRoute<bool, bool>({"toggleTrim"}, kTruthValue, kTruthValue, xpc::ReplyKind::single);
    return route;
}

const xpc::Route<xpc::NoMessage, bool>& getTrimStatus() {
    static const auto& route =
        makeRoute<xpc::NoMessage, bool>({"getTrimStatus"}, kNone, kTruthValue, xpc::ReplyKind::single);
    return route;
}

const xpc::Route<LaunchItemMutationRequest, xpc::NoReply>& setLaunchItemEnabled() {
    static const auto& route = makeRoute<LaunchItemMutationRequest, xpc::NoReply>(
        {"setLaunchItemEnabled"}, "LaunchItemMutationRequest", kNone, xpc::ReplyKind::none);
    return route;
}

const xpc::Route<xpc::NoMessage, xpc::NoReply>& uninstallLegacyFiles() {
    static const auto& route =
        makeRoute<xpc::NoMessage, xpc::NoReply>({"uninstallLegacyFiles"}, kNone, kNone, xpc::ReplyKind::none);
    return route;
}

const xpc::Route<StatsSubscriptionRequest, xpc::SequenceOf<StatsUpdateBatch>>& statsSubscribe() {
    static const auto& route = makeRoute<StatsSubscriptionRequest, xpc::SequenceOf<StatsUpdateBatch>>(
        {"stats", "subscribe"}, "StatsSubscriptionRequest", "StatsUpdateBatch", xpc::ReplyKind::sequence);
    return route;
}

const xpc::Route<StatsSubscriptionRequest, xpc::NoReply>& statsUpdateSubscription() {
    static const auto& route = makeRoute<StatsSubscriptionRequest, xpc::NoReply>(
        {"stats", "updateSubscription"}, "StatsSubscriptionRequest", kNone, xpc::ReplyKind::none);
    return route;
}

const xpc::Route<StatsSubscriptionKey, xpc::NoReply>& statsUnsubscribe() {
    static const auto& route = makeRoute<StatsSubscriptionKey, xpc::NoReply>(
        {"stats", "unsubscribe"}, "StatsSubscriptionKey", kNone, xpc::ReplyKind::none);
    return route;
}

const xpc::Route<xpc::NoMessage, HardwareCatalogSnapshot>& hardwareCatalog() {
    static const auto& route = makeRoute<xpc::NoMessage, HardwareCatalogSnapshot>(
        {"hardware", "catalog"}, kNone, "HardwareCatalogSnapshot", xpc::ReplyKind::single);
    return route;
}

const xpc::Route<xpc::NoMessage, SystemInventorySnapshot>& systemInventory() {
    static const auto& route = makeRoute<xpc::NoMessage, SystemInventorySnapshot>(
        {"system", "inventory"}, kNone, "SystemInventorySnapshot", xpc::ReplyKind::single);
    return route;
}

const xpc::Route<xpc::NoMessage, DisplayCatalogSnapshot>& displayCatalog() {
    static const auto& route = makeRoute<xpc::NoMessage, DisplayCatalogSnapshot>(
        {"display", "catalog"}, kNone, "DisplayCatalogSnapshot", xpc::ReplyKind::single);
    return route;
}

const std::vector<xpc::RouteDescriptor>& privilegedServiceRoutes() {
    static const auto& routes = *new std::vector<xpc::RouteDescriptor>{
        ping().descriptor,          deleteFiles().descriptor,          deleteFilesWithOutcomes().descriptor,
        toggleTrim().descriptor,    getTrimStatus().descriptor,        setLaunchItemEnabled().descriptor,
        uninstallLegacyFiles().descriptor,
    };
    return routes;
}

const std::vector<xpc::RouteDescriptor>& statisticsServiceRoutes() {
    static const auto& routes = *new std::vector<xpc::RouteDescriptor>{
        ping().descriptor,
        statsSubscribe().descriptor,
        statsUpdateSubscription().descriptor,
        statsUnsubscribe().descriptor,
        hardwareCatalog().descriptor,
        systemInventory().descriptor,
        displayCatalog().descriptor,
    };
    return routes;
}

}  // namespace korvel::Routes
