#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/FileCollector.hpp"

namespace korvel {

/// One row of the accounts table ZACCOUNT, column by column; read, never written.
struct MailAccountRecord {
    std::int64_t privateKey = 0;
    bool active = false;
    bool authenticated = false;
    std::optional<std::vector<std::uint8_t>> dataClassProperties;
    std::int64_t accountType = 0;
    std::optional<std::int64_t> parentAccount;
    std::string identifier;
    std::optional<std::string> username;
    std::optional<std::string> owningBundleID;
    std::optional<std::string> accountDescription;
    std::optional<std::string> authenticationType;
};

/// Reads the mail accounts from the accounts database below the home folder
/// (Library/Accounts/Accounts4.sqlite), opened read-only. Nothing on Linux writes that database, so on a Linux
/// home there are no accounts; the reading works on any such file.
class MailAttachmentsScanner {
public:
    struct MailAccount {
        std::string name;
        std::vector<std::string> identifiers;
        friend bool operator==(const MailAccount&, const MailAccount&) = default;
    };

    /// `home` none: the user's home folder.
    explicit MailAttachmentsScanner(std::optional<std::filesystem::path> home = std::nullopt);

    /// The top-level accounts with the identifiers of their mail sub-accounts. Never fails: problems are logged
    /// and give an empty list. An identifier that could leave the mail store ("/", "..") is refused.
    std::vector<MailAccount> getMailAccounts() const;

    /// Whether the keyed archive of a ZDATACLASSPROPERTIES value is a non-empty dictionary with the mail data
    /// class among its keys. The archive is read as data only: no class named in it is ever instantiated.
    static bool servesMail(const std::vector<std::uint8_t>& archive);
    /// A sub-account identifier that names exactly one folder of the mail store.
    static bool isSafeIdentifier(const std::string& identifier);

    const std::filesystem::path& home() const { return home_; }

private:
    std::filesystem::path home_;
};

/// Attachment files: not folders, below a path component exactly "Attachments", and not ".DS_Store". Its name
/// stays the base collector's.
class MailAttachmentCollector : public FileCollector {
public:
    bool predicate(const FileNode& node) override;
};

}  // namespace korvel
