#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sqlite3.h>

#include <algorithm>

#include "Korvel/Modules/Clean/Mail/MailAttachmentsProcedure.hpp"
#include "Korvel/Tests/CleanTests/CleanTestSupport.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

using cleantest::runToEnd;
using testsupport::TemporaryFolder;

// A keyed archive of a dictionary whose keys are `dataClasses`.
std::vector<std::uint8_t> archive(const std::vector<std::string>& dataClasses, const char* className = "NSDictionary") {
    plist_t root = plist_new_dict();
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t dictionary = plist_new_dict();
    plist_t keys = plist_new_array();
    plist_t values = plist_new_array();
    const std::uint64_t classIndex = 2 + dataClasses.size();
    for (std::size_t i = 0; i < dataClasses.size(); ++i) {
        plist_array_append_item(keys, plist_new_uid(2 + i));
        plist_array_append_item(values, plist_new_uid(0));
    }
    plist_dict_set_item(dictionary, "NS.keys", keys);
    plist_dict_set_item(dictionary, "NS.objects", values);
    plist_dict_set_item(dictionary, "$class", plist_new_uid(classIndex));
    plist_array_append_item(objects, dictionary);
    for (const auto& dataClass : dataClasses) plist_array_append_item(objects, plist_new_string(dataClass.c_str()));
    plist_t classInfo = plist_new_dict();
    plist_dict_set_item(classInfo, "$classname", plist_new_string(className));
    plist_array_append_item(objects, classInfo);
    plist_dict_set_item(root, "$objects", objects);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    std::vector<std::uint8_t> data(bytes, bytes + length);
    std::free(bytes);
    plist_free(root);
    return data;
}

struct Row {
    std::int64_t key;
    std::optional<std::int64_t> parent;
    std::string identifier;
    std::optional<std::string> description;
    std::optional<std::vector<std::uint8_t>> dataClasses;
};

void writeAccounts(const std::filesystem::path& home, const std::vector<Row>& rows) {
    const auto path = home / "Library/Accounts/Accounts4.sqlite";
    std::filesystem::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE ZACCOUNT (Z_PK INTEGER PRIMARY KEY, ZACTIVE INTEGER, ZAUTHENTICATED INTEGER, "
                           "ZDATACLASSPROPERTIES BLOB, ZACCOUNTTYPE INTEGER, ZPARENTACCOUNT INTEGER, ZIDENTIFIER "
                           "VARCHAR, ZUSERNAME VARCHAR, ZOWNINGBUNDLEID VARCHAR, ZACCOUNTDESCRIPTION VARCHAR, "
                           "ZAUTHENTICATIONTYPE VARCHAR)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const auto& row : rows) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ZACCOUNT VALUES (?, 1, 1, ?, 5, ?, ?, NULL, NULL, ?, NULL)", -1, &insert,
                           nullptr);
        sqlite3_bind_int64(insert, 1, row.key);
        if (row.dataClasses)
            sqlite3_bind_blob(insert, 2, row.dataClasses->data(), static_cast<int>(row.dataClasses->size()), SQLITE_TRANSIENT);
        if (row.parent) sqlite3_bind_int64(insert, 3, *row.parent);
        sqlite3_bind_text(insert, 4, row.identifier.c_str(), -1, SQLITE_TRANSIENT);
        if (row.description) sqlite3_bind_text(insert, 5, row.description->c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
}

const std::string kMail = "com.apple.Dataclass.Mail";

TEST(MailAttachmentsTests, ArchivesAreReadAsDataOnly) {
    EXPECT_TRUE(MailAttachmentsScanner::servesMail(archive({"x.Contacts", kMail})));
    EXPECT_FALSE(MailAttachmentsScanner::servesMail(archive({"x.Contacts"})));
    EXPECT_FALSE(MailAttachmentsScanner::servesMail(archive({})));
    EXPECT_FALSE(MailAttachmentsScanner::servesMail(archive({kMail}, "NSArray")));
    EXPECT_FALSE(MailAttachmentsScanner::servesMail({'n', 'o', 'p', 'e'}));
}

TEST(MailAttachmentsTests, AccountsGatherTheirMailSubAccounts) {
    TemporaryFolder home("korvel-mail");
    writeAccounts(home.path(), {
                                   {1, std::nullopt, "top-1", "Work", archive({"x.Contacts"})},
                                   {2, 1, "MAIL-A", std::nullopt, archive({kMail})},
                                   {3, 1, "MAIL-B", std::nullopt, archive({kMail})},
                                   {4, std::nullopt, "orphan", "Lonely", archive({kMail})},  // mail without a parent
                                   {5, std::nullopt, "top-2", std::nullopt, std::nullopt},  // a parent with no name
                                   {6, 5, "MAIL-C", std::nullopt, archive({kMail})},
                                   {7, std::nullopt, "top-3", "Calendars", std::nullopt},
                                   {8, 7, "CAL", std::nullopt, archive({"x.Calendars"})},
                               });
    const auto accounts = MailAttachmentsScanner(home.path()).getMailAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].name, "Work");
    EXPECT_EQ(accounts[0].identifiers, (std::vector<std::string>{"MAIL-A", "MAIL-B"}));
}

// The identifier comes from a database anyone could have written: one that climbs out of the mail store is
// refused, so no scan (and no deletion offered) ever reaches the folder it points to.
TEST(MailAttachmentsTests, IdentifiersThatLeaveTheStoreAreRefused) {
    TemporaryFolder home("korvel-mail");
    home.write("Documents/Attachments/precious.doc", "mine");
    home.write("Library/Mail/V8/GOOD/INBOX/Attachments/1/invoice.pdf", "pdf");
    writeAccounts(home.path(), {
                                   {1, std::nullopt, "top", "Home", std::nullopt},
                                   {2, 1, "../../../Documents", std::nullopt, archive({kMail})},
                                   {3, 1, "GOOD", std::nullopt, archive({kMail})},
                                   {4, 1, "/", std::nullopt, archive({kMail})},
                               });
    const auto accounts = MailAttachmentsScanner(home.path()).getMailAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].identifiers, (std::vector<std::string>{"GOOD"}));

    auto procedure = MailAttachmentsProcedure::make(home.path());
    ASSERT_TRUE(runToEnd(procedure));
    ASSERT_NE(procedure->output().value(), nullptr);
    const auto result = *procedure->output().value();
    ASSERT_EQ(result.attachments.size(), 1u);
    ASSERT_EQ(result.attachments[0].files.size(), 1u);
    EXPECT_EQ(result.attachments[0].files[0]->name(), "invoice.pdf");
}

TEST(MailAttachmentsTests, CollectsAttachmentFilesAndDownloads) {
    TemporaryFolder home("korvel-mail");
    writeAccounts(home.path(), {{1, std::nullopt, "top", "Home", std::nullopt}, {2, 1, "ID", std::nullopt, archive({kMail})}});
    home.write("Library/Mail/V8/ID/Box/Attachments/7/a/b/deep.png", "p");
    home.write("Library/Mail/V8/ID/Box/Attachments/.DS_Store", "d");
    home.write("Library/Mail/V8/ID/Box/Messages/1.emlx", "m");
    home.write("Library/Containers/com.apple.mail/Data/Library/Mail Downloads/x/file.zip", "z");
    auto procedure = MailAttachmentsProcedure::make(home.path());
    ASSERT_TRUE(runToEnd(procedure));
    const auto result = *procedure->output().value();
    ASSERT_EQ(result.attachments.size(), 1u);
    ASSERT_EQ(result.attachments[0].files.size(), 1u);
    EXPECT_EQ(result.attachments[0].files[0]->name(), "deep.png");
    ASSERT_EQ(result.downloads.size(), 1u);
    EXPECT_EQ(result.downloads[0]->name(), "file.zip");
}

TEST(MailAttachmentsTests, NoDatabaseNoAccounts) {
    TemporaryFolder home("korvel-mail");
    EXPECT_TRUE(MailAttachmentsScanner(home.path()).getMailAccounts().empty());
    home.write("Library/Accounts/Accounts4.sqlite", "this is no database");
    EXPECT_TRUE(MailAttachmentsScanner(home.path()).getMailAccounts().empty());
}

}  // namespace
}  // namespace korvel
