#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Mail/MailAttachmentsScanner.hpp"
#include "Korvel/Procedures/GroupProcedure.hpp"

namespace korvel {

/// The attachments of one account.
struct MailAttachmentsScanItem {
    std::string name;
    std::vector<FileNodePtr> files;
};

struct MailAttachmentsResult {
    std::vector<MailAttachmentsScanItem> attachments;
    std::vector<FileNodePtr> downloads;
};

/// Finds the attachment files of the mail store: the downloads folder of the mail program's container, and the
/// "Attachments" folders of each account's folder (Library/Mail/V8/<identifier>/), one step at a time.
class MailAttachmentsProcedure : public OutputGroupProcedure<MailAttachmentsResult> {
public:
    /// `home` none: the user's home folder.
    static std::shared_ptr<MailAttachmentsProcedure> make(std::optional<std::filesystem::path> home = std::nullopt);
    MailAttachmentsProcedure() : OutputGroupProcedure<MailAttachmentsResult>({}, 1) {}

    /// The group that scans one identifier's folder and adds its attachments under the account's name.
    std::shared_ptr<Procedure> scanProcedure(const std::string& accountName, const std::string& identifier);

private:
    void scanDownloads();
    void scanAccounts();

    std::filesystem::path home_;
    std::mutex mutex_;
    std::vector<MailAttachmentsScanner::MailAccount> accounts_;
    std::vector<FileNodePtr> downloads_;
    std::map<std::string, std::vector<FileNodePtr>> results_;
};

}  // namespace korvel
