#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Korvel/Modules/Uninstall/Applications/SupportFilesScanProcedure.hpp"
#include "Korvel/Modules/Uninstall/SupportFileMatching.hpp"
#include "Korvel/Procedures/Procedure.hpp"

namespace korvel {

/// The support files of one application, by name: the candidates of each category that the matcher gives to
/// application `index` (of all applications of the scan, so that a file goes to one of them only), as eleven
/// groups in the order of `categoryOrder`, empty ones included. Paths in `excluded` (every application's own
/// binaries) are never support files. A login item in `loginItemOwners` (one that starts an application's
/// program, by the index of that application) goes to that application only, whatever its name. Reads nothing
/// from disk.
class SimpleMatchSupportingFilesProcedure : public OutputProcedure<std::vector<ApplicationResourceGroupPtr>> {
public:
    SimpleMatchSupportingFilesProcedure(std::size_t index, std::shared_ptr<const SupportFileMatcher> matcher,
                                        ApplicationSupportFilesPtr supportFiles,
                                        std::shared_ptr<const std::unordered_set<std::string>> excluded,
                                        std::shared_ptr<const std::unordered_map<std::string, std::size_t>>
                                            loginItemOwners = nullptr)
        : index_(index), matcher_(std::move(matcher)), supportFiles_(std::move(supportFiles)),
          excluded_(std::move(excluded)), loginItemOwners_(std::move(loginItemOwners)) {}

    static const std::vector<ApplicationResourceGroup::Category>& categoryOrder();

    /// The groups, computed at once (what `execute` publishes).
    std::vector<ApplicationResourceGroupPtr> groups() const;

protected:
    void execute() override;

private:
    std::size_t index_;
    std::shared_ptr<const SupportFileMatcher> matcher_;
    ApplicationSupportFilesPtr supportFiles_;
    std::shared_ptr<const std::unordered_set<std::string>> excluded_;
    std::shared_ptr<const std::unordered_map<std::string, std::size_t>> loginItemOwners_;
};

}  // namespace korvel
