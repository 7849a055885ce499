#pragma once

#include <string_view>

#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

/// The daemon as Korvel sees it: the service manager's answer combined with a check of both endpoints.
enum class DaemonStatus {
    loading,           // before the first check has finished
    notRegistered,     // not registered (or an unknown manager answer), and no working daemon seen in this run
    unavailable,       // it should run, but its endpoints do not answer now
    insecure,          // an endpoint answered with another version or route table, or failed our peer check
    requiresApproval,  // the user (or an administrator) has to let the background service run
    notFound,          // the manager cannot find the service, and no working daemon seen in this run
    connected,         // both endpoints answer with this build's interface version
};

inline constexpr RawValueTable<DaemonStatus, std::string_view, 7> kDaemonStatusRawValues{{{
    {DaemonStatus::loading, "loading"},
    {DaemonStatus::notRegistered, "notRegistered"},
    {DaemonStatus::unavailable, "unavailable"},
    {DaemonStatus::insecure, "insecure"},
    {DaemonStatus::requiresApproval, "requiresApproval"},
    {DaemonStatus::notFound, "notFound"},
    {DaemonStatus::connected, "connected"},
}}};

constexpr const RawValueTable<DaemonStatus, std::string_view, 7>& rawValueTable(DaemonStatus) {
    return kDaemonStatusRawValues;
}

}  // namespace korvel
