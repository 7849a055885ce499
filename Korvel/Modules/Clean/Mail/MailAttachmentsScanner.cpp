/*
 * Reads the account database below the home folder and turns its rows into top-level accounts,
 * each with the identifiers of the sub-accounts that serve mail. Rows are first copied into
 * records, then split into children, whose archived properties name the mail data class, and
 * parents, and at last joined through the parent key. The archive is walked node by node with
 * libplist, with each node's type checked before its value is used. A separate collector decides
 * by path alone which files count as attachments.
 */
#include "Korvel/Modules/Clean/Mail/MailAttachmentsScanner.hpp"

#include <plist/plist.h>
#include <sqlite3.h>

#include <map>
#include <memory>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowFoundation/Logging/LogText.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMailDataClass = "com.apple.Dataclass.Mail";

// Frees a whole plist tree from its root. Nodes fetched from the tree are borrowed and must not
// outlive it or be freed on their own.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

// A UID node in a keyed archive is an index into its object list. Another node type gives none, so
// it can't be mistaken for index 0.
std::optional<std::uint64_t> uidOf(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_UID) return std::nullopt;
    std::uint64_t value = 0;
    plist_get_uid_val(node, &value);
    return value;
}

// libplist hands out an allocated copy of the text, which is freed here once it is in the
// std::string.
std::optional<std::string> stringOf(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    char* raw = nullptr;
    plist_get_string_val(node, &raw);
    if (!raw) return std::nullopt;
    std::string text(raw);
    std::free(raw);
    return text;
}

// Finalizes on every way out of the scope. Finalizing a null statement does nothing, so this also
// holds when prepare failed or never ran.
struct Statement {
    sqlite3_stmt* statement = nullptr;
    ~Statement() { sqlite3_finalize(statement); }
};

// The type is checked first because sqlite3_column_text would turn a number into text and give
// null for NULL, from which no std::string can be built.
std::optional<std::string> textColumn(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_TEXT) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// Without the type check SQLite would convert: NULL would read as 0 and look like a real key.
std::optional<std::int64_t> integerColumn(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_column_int64(statement, column);
}

}  // namespace

MailAttachmentsScanner::MailAttachmentsScanner(std::optional<fs::path> home)
    : home_(home ? *home : platform::KnownFolders().home()) {}

// The tests look for substrings, so "a..b" is refused as well as "..". An empty identifier is
// refused because appending it to a path would name the parent folder, and a NUL because C path
// calls would stop at it.
bool MailAttachmentsScanner::isSafeIdentifier(const std::string& identifier) {
    return !identifier.empty() && identifier.find('/') == std::string::npos &&
           identifier.find("..") == std::string::npos && identifier.find('\0') == std::string::npos;
}

// Follows the archive's references: "$top" holds the UID of the root, which points into
// "$objects"; the root dictionary's "$class" and the entries of "NS.keys" are again UIDs into that
// list. With root UID 1, object 1 is the dictionary, and a key entry with UID 2 stands for the
// text in object 2. Any broken link or unexpected type ends in false.
bool MailAttachmentsScanner::servesMail(const std::vector<std::uint8_t>& archive) {
    // The limit is 16777216 bytes (16 MiB), which also keeps the size within the 32 bits that the
    // parser takes.
    if (archive.empty() || archive.size() > (1u << 24)) return false;
    plist_t rawRoot = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(archive.data()), static_cast<std::uint32_t>(archive.size()),
                      &rawRoot);
    // Owns the tree from here on, so each early return below frees it. A null root is not passed
    // to the deleter.
    std::unique_ptr<void, PlistFree> root(rawRoot);
    if (!rawRoot || plist_get_node_type(rawRoot) != PLIST_DICT) return false;
    plist_t objects = plist_dict_get_item(rawRoot, "$objects");
    plist_t top = plist_dict_get_item(rawRoot, "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top || plist_get_node_type(top) != PLIST_DICT)
        return false;
    const auto count = plist_array_get_size(objects);
    // Resolves a UID, giving null for a missing one or one past the end. The bounds check comes
    // before the cast to 32 bits; otherwise 4294967297 would be cut down to 1 and name a wrong
    // object.
    auto object = [&](std::optional<std::uint64_t> uid) -> plist_t {
        if (!uid || *uid >= count) return nullptr;
        return plist_array_get_item(objects, static_cast<std::uint32_t>(*uid));
    };
    plist_t dictionary = object(uidOf(plist_dict_get_item(top, "root")));
    if (!dictionary || plist_get_node_type(dictionary) != PLIST_DICT) return false;
    plist_t classInfo = object(uidOf(plist_dict_get_item(dictionary, "$class")));
    if (!classInfo || plist_get_node_type(classInfo) != PLIST_DICT) return false;
    const auto className = stringOf(plist_dict_get_item(classInfo, "$classname"));
    // A missing class name is an empty optional, which differs from both texts and so is rejected
    // here too.
    if (className != "NSDictionary" && className != "NSMutableDictionary") return false;
    plist_t keys = plist_dict_get_item(dictionary, "NS.keys");
    if (!keys || plist_get_node_type(keys) != PLIST_ARRAY || plist_array_get_size(keys) == 0) return false;
    bool mail = false;
    // The loop goes on after the mail class is found, since a later key that is not text still
    // makes the answer false.
    for (std::uint32_t i = 0; i < plist_array_get_size(keys); ++i) {
        const auto key = stringOf(object(uidOf(plist_array_get_item(keys, i))));
        if (!key) return false;  // a dictionary with text keys only
        if (*key == kMailDataClass) mail = true;
    }
    return mail;
}

std::vector<MailAttachmentsScanner::MailAccount> MailAttachmentsScanner::getMailAccounts() const {
    const fs::path database = home_ / "Library/Accounts/Accounts4.sqlite";
    std::error_code error;
    // A missing database is an ordinary case and gives an empty list without a warning.
    if (!fs::exists(database, error)) return {};

    std::vector<MailAccountRecord> records;
    sqlite3* raw = nullptr;
    int status = sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Declared before the statement, so it is destroyed after it: sqlite3_close refuses to close a
    // connection that still has an unfinalized statement. SQLite may hand back a handle even when
    // opening fails, and that one is closed here as well.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(raw, sqlite3_close);
    Statement select;
    if (status == SQLITE_OK) {
        status = sqlite3_prepare_v2(raw,
                                    "SELECT Z_PK, ZACTIVE, ZAUTHENTICATED, ZDATACLASSPROPERTIES, ZACCOUNTTYPE, "
                                    "ZPARENTACCOUNT, ZIDENTIFIER, ZUSERNAME, ZOWNINGBUNDLEID, ZACCOUNTDESCRIPTION, "
                                    "ZAUTHENTICATIONTYPE FROM ZACCOUNT",
                                    -1, &select.statement, nullptr);
    }
    // Entered only when open and prepare both succeeded. Afterwards the status is SQLITE_DONE for
    // a complete read, or else the error that stopped it.
    while (status == SQLITE_OK || status == SQLITE_ROW) {
        status = sqlite3_step(select.statement);
        if (status != SQLITE_ROW) break;
        const auto key = integerColumn(select.statement, 0);
        const auto identifier = textColumn(select.statement, 6);
        if (!key || !identifier) continue;  // a row without its key or identifier takes no part
        MailAccountRecord record;
        record.privateKey = *key;
        record.active = integerColumn(select.statement, 1).value_or(0) != 0;
        record.authenticated = integerColumn(select.statement, 2).value_or(0) != 0;
        // A zero-length blob gives a null pointer and a length of 0, hence an empty vector, which
        // servesMail rejects.
        if (sqlite3_column_type(select.statement, 3) == SQLITE_BLOB) {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(select.statement, 3));
            record.dataClassProperties.emplace(bytes, bytes + sqlite3_column_bytes(select.statement, 3));
        }
        record.accountType = integerColumn(select.statement, 4).value_or(0);
        record.parentAccount = integerColumn(select.statement, 5);
        record.identifier = *identifier;
        record.username = textColumn(select.statement, 7);
        record.owningBundleID = textColumn(select.statement, 8);
        record.accountDescription = textColumn(select.statement, 9);
        record.authenticationType = textColumn(select.statement, 10);
        records.push_back(std::move(record));
    }
    // A failure midway drops the rows already read, so callers get the whole table or nothing.
    if (status != SQLITE_DONE) {
        brenlow::AppLogger::warning(std::string("Error when reading database: ") +
                                    (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(status)));
        return {};
    }
    brenlow::AppLogger::info("Fetched " + std::to_string(records.size()) + " account records.");

    std::vector<std::pair<std::string, std::int64_t>> children;
    for (const auto& record : records) {
        if (!record.dataClassProperties || !servesMail(*record.dataClassProperties)) continue;
        if (record.parentAccount) children.emplace_back(record.identifier, *record.parentAccount);
    }
    // Only rows without a parent and with a description can be parents. The map is ordered by key,
    // so the accounts come out by ascending Z_PK whatever the row order.
    std::map<std::int64_t, MailAccount> parents;
    for (const auto& record : records) {
        if (!record.parentAccount && record.accountDescription)
            parents[record.privateKey] = MailAccount{*record.accountDescription, {}};
    }
    // Say row 3 is "Work" without a parent and row 7 has parent 3, identifier "A1" and the mail
    // class: "Work" then gets "A1". A child whose parent is itself a sub-account, or has no
    // description, finds no entry and is dropped.
    for (const auto& [identifier, parent] : children) {
        const auto found = parents.find(parent);
        if (found == parents.end()) continue;
        if (!isSafeIdentifier(identifier)) {
            brenlow::AppLogger::warning("Refused the mail account identifier " + brenlow::AppLogger::escaped(identifier));
            continue;
        }
        found->second.identifiers.push_back(identifier);
    }
    brenlow::AppLogger::info("Fetched " + std::to_string(records.size()) + " account records. " +
                             std::to_string(parents.size()) + " parents, " + std::to_string(children.size()) +
                             " children.");
    std::vector<MailAccount> accounts;
    // Top-level accounts without an accepted mail child are left out.
    for (auto& [key, account] : parents) {
        if (!account.identifiers.empty()) accounts.push_back(std::move(account));
    }
    return accounts;
}

// Compares whole path components: "Mail/Attachments/2/a.pdf" matches, while "Mail/My
// Attachments/a.pdf" does not.
bool MailAttachmentCollector::predicate(const FileNode& node) {
    if (node.isDirectory() || node.name() == ".DS_Store") return false;
    const std::string_view path = node.url();
    for (std::size_t start = 0; start < path.size();) {
        const auto slash = path.find('/', start);
        const auto component = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (component == "Attachments") return true;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return false;
}

}  // namespace korvel
