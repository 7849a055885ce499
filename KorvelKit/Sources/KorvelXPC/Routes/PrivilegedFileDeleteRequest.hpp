#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// Paths for the privileged service to delete, with the reason that decides which locations are allowed.
struct PrivilegedFileDeleteRequest {
    enum class Reason {
        userConfirmedCleanup,
        applicationUninstall,
        legacyMigration,  // accepted on the wire; no client sends it
    };

    std::vector<std::string> paths;  // the reply answers them in this order
    Reason reason = Reason::userConfirmedCleanup;

    friend bool operator==(const PrivilegedFileDeleteRequest&, const PrivilegedFileDeleteRequest&) = default;
};

inline constexpr RawValueTable<PrivilegedFileDeleteRequest::Reason, std::string_view, 3>
    kPrivilegedFileDeleteReasonRawValues{{{
        {PrivilegedFileDeleteRequest::Reason::userConfirmedCleanup, "userConfirmedCleanup"},
        {PrivilegedFileDeleteRequest::Reason::applicationUninstall, "applicationUninstall"},
        {PrivilegedFileDeleteRequest::Reason::legacyMigration, "legacyMigration"},
    }}};
KORVEL_RAW_VALUE_CODING(PrivilegedFileDeleteRequest::Reason, kPrivilegedFileDeleteReasonRawValues)

void to_json(JSON& json, const PrivilegedFileDeleteRequest& request);
void from_json(const JSON& json, PrivilegedFileDeleteRequest& request);

}  // namespace korvel
