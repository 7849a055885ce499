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

// What became of one path of a deletion, so that the user can be told why something stayed.
enum class PrivilegedFileDeleteOutcome {
    deleted,
    alreadyGone,      // nothing there any more: not a failure
    outsideHome,      // not in a place this caller may have deleted (outside its home, without administrator rights)
    protectedFolder,  // a protected folder, in one or holding one
    noPermission,     // the file system refused (EACCES, EPERM)
    otherFileSystem,  // a mount point inside the item (EXDEV)
    interrupted,      // the daemon was stopping: not deleted, or only in part
    failed,           // any other error; also a kind this build does not know
};

inline constexpr RawValueTable<PrivilegedFileDeleteOutcome, std::string_view, 8> kPrivilegedFileDeleteOutcomeRawValues{{{
    {PrivilegedFileDeleteOutcome::deleted, "deleted"},
    {PrivilegedFileDeleteOutcome::alreadyGone, "alreadyGone"},
    {PrivilegedFileDeleteOutcome::outsideHome, "outsideHome"},
    {PrivilegedFileDeleteOutcome::protectedFolder, "protectedFolder"},
    {PrivilegedFileDeleteOutcome::noPermission, "noPermission"},
    {PrivilegedFileDeleteOutcome::otherFileSystem, "otherFileSystem"},
    {PrivilegedFileDeleteOutcome::interrupted, "interrupted"},
    {PrivilegedFileDeleteOutcome::failed, "failed"},
}}};
constexpr const auto& rawValueTable(PrivilegedFileDeleteOutcome) { return kPrivilegedFileDeleteOutcomeRawValues; }
// Written as its raw value; a raw value a later daemon may add reads as `failed`, so the reply still decodes.
void to_json(JSON& json, PrivilegedFileDeleteOutcome outcome);
void from_json(const JSON& json, PrivilegedFileDeleteOutcome& outcome);

}  // namespace korvel
