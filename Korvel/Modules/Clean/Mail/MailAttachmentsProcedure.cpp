/*
 * Gathers mail attachments in stages, each adding the next one's work as children of the same
 * procedure: read the accounts, scan the downloads folder, then scan the folders of each account.
 * The account scans cannot be set up earlier, as they depend on the list read first. The stages
 * leave their findings in members guarded by mutex_, and a last step that depends on all account
 * scans combines them into the output.
 */
#include "Korvel/Modules/Clean/Mail/MailAttachmentsProcedure.hpp"

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Modules/Clean/Procedures/ResultStep.hpp"
#include "Korvel/Modules/Clean/Procedures/ScanProcedures.hpp"
#include "Platform/Core/KnownFolders.hpp"

namespace korvel {

std::shared_ptr<MailAttachmentsProcedure> MailAttachmentsProcedure::make(std::optional<std::filesystem::path> home) {
    auto procedure = std::make_shared<MailAttachmentsProcedure>();
    procedure->home_ = home ? *home : platform::KnownFolders().home();
    procedure->addChild(makeOwnedStep<MailAttachmentsProcedure>(procedure, [](MailAttachmentsProcedure& owner) {
        // Read inside the step and not in make, so making the procedure does not touch the
        // accounts.
        auto accounts = MailAttachmentsScanner(owner.home_).getMailAccounts();
        {
            std::lock_guard lock(owner.mutex_);
            owner.accounts_ = std::move(accounts);
        }
        owner.scanDownloads();
    }));
    return procedure;
}

void MailAttachmentsProcedure::scanDownloads() {
    const auto location = home_ / "Library/Containers/com.apple.mail/Data/Library/Mail Downloads";
    auto scan = SimpleFileScanProcedure::make(location.string(), {FileCollectorOptions::filesIgnoringDsStore}, 10);
    auto self = std::static_pointer_cast<MailAttachmentsProcedure>(shared_from_this());
    auto step = makeResultStep<CollectedFiles, MailAttachmentsProcedure>(
        scan, self, [](MailAttachmentsProcedure& owner, const CollectedFiles& files) {
            // The key has to match the name the collector files its results under. Without an
            // entry the downloads count as empty and the account scans still follow.
            const auto found = files.find("filesIgnoringDsStore");
            {
                // The lock ends with this block because scanAccounts takes the same mutex itself.
                std::lock_guard lock(owner.mutex_);
                owner.downloads_ = found == files.end() ? std::vector<FileNodePtr>{} : found->second;
            }
            owner.scanAccounts();
        });
    addChild(scan);
    addChild(step);
}

void MailAttachmentsProcedure::scanAccounts() {
    std::vector<MailAttachmentsScanner::MailAccount> accounts;
    {
        std::lock_guard lock(mutex_);
        accounts = accounts_;
    }
    std::vector<std::shared_ptr<Procedure>> groups;
    // One scan for each identifier: an account with two identifiers gets two scans, whose files
    // are joined under the account's name.
    for (const auto& account : accounts)
        for (const auto& identifier : account.identifiers) groups.push_back(scanProcedure(account.name, identifier));
    auto self = std::static_pointer_cast<MailAttachmentsProcedure>(shared_from_this());
    auto final = makeOwnedStep<MailAttachmentsProcedure>(self, [](MailAttachmentsProcedure& owner) {
        MailAttachmentsResult result;
        // With no accounts this step has no dependencies and still sets an output, holding just
        // the downloads.
        std::lock_guard lock(owner.mutex_);
        for (const auto& [name, files] : owner.results_) result.attachments.push_back({name, files});
        result.downloads = owner.downloads_;
        owner.setOutput(std::move(result));
    });
    for (const auto& group : groups) {
        // Declared before the step is added, so that it cannot run ahead of the scans it sums up.
        final->addDependency(group);
        addChild(group);
    }
    addChild(final);
}

std::shared_ptr<Procedure> MailAttachmentsProcedure::scanProcedure(const std::string& accountName,
                                                                   const std::string& identifier) {
    auto collector = std::make_shared<MailAttachmentCollector>();
    brenlow::AppLogger::info("Scanning for mail attachments for account " + accountName + ", identifier " + identifier +
                             "...");
    // Made before the check below, so a refused identifier yields an empty group and not null, and
    // the last step can depend on it like on any other.
    auto group = std::make_shared<GroupProcedure>(std::vector<std::shared_ptr<Procedure>>{}, 1);
    // The identifier comes from the accounts database: one that could leave the mail store is never scanned.
    if (!MailAttachmentsScanner::isSafeIdentifier(identifier)) return group;
    const auto location = (home_ / "Library/Mail/V8" / identifier).string() + "/";
    auto scan = FileScanProcedure::make(location, {collector}, false, 15);
    auto self = std::static_pointer_cast<MailAttachmentsProcedure>(shared_from_this());
    auto step = makeResultStep<DiskScanResult, MailAttachmentsProcedure>(
        scan, self, [collector, accountName](MailAttachmentsProcedure& owner, const DiskScanResult&) {
            // The files come from the collector, which the step shares with the scan; the scan's
            // own result is not used.
            auto files = collector->files();
            std::lock_guard lock(owner.mutex_);
            // Creates the account's entry on first use, so a scanned account without attachments
            // is still listed, with no files.
            auto& entry = owner.results_[accountName];
            entry.insert(entry.end(), files.begin(), files.end());
        });
    group->addChild(scan);
    group->addChild(step);
    return group;
}

}  // namespace korvel
