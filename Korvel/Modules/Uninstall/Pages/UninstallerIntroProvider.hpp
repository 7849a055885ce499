#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>
#include <QImage>

#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Procedures/Procedure.hpp"

class QWidget;

namespace korvel {

class AnimatingGridView;
struct SubRoute;

/// The uninstaller's entry page: what it does, the wall of application icons, and the buttons to its results:
/// "Scan for Applications" before the first scan, "New Scan" and "View N Applications" once results exist.
/// GUI thread only.
class UninstallerIntroProvider final : public IntroProvider {
public:
    /// `openResults` none: pushes the results page on the shared router. `iconFolders` none: the desktop's
    /// application folders.
    static std::shared_ptr<UninstallerIntroProvider> make(
        std::function<void()> openResults = {},
        std::optional<std::vector<std::filesystem::path>> iconFolders = std::nullopt);
    ~UninstallerIntroProvider() override;

    std::vector<Action> actions() const override;
    /// Fills the icon wall: from the icons of the first scan when there are any, else from a scan of the
    /// application folders on the provider's own queue.
    void viewWillAppear() override;
    void viewDidDisappear() override;

    /// The wall's icons, scanned once per process.
    static std::optional<std::vector<QImage>>& cachedIcons();
    /// The wall's pictures of the named icons (`lookup` none: the desktop entries' icons), repeated to fill more
    /// than two stacks; symbolic and generic icons and pictures that show nothing are left out.
    static std::vector<QImage> wallImages(const std::vector<std::string>& names,
                                          const std::function<QIcon(const std::string&)>& lookup = {});
    AnimatingGridView* animatingGridView() const;

private:
    std::weak_ptr<UninstallerIntroProvider> self_;
    std::function<void()> openResults_;
    std::vector<std::filesystem::path> iconFolders_;
    std::unique_ptr<ProcedureQueue> queue_;
};

QWidget* makeUninstallerIntroPage();
QWidget* makeUninstallerResultsPage(const SubRoute& route);

}  // namespace korvel
