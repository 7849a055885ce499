#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    /// Reads the picture of a named icon, at most `iconPixels` square; called on the scan's queue, never on the
    /// GUI thread.
    using IconReader = std::function<QImage(const std::string&)>;
    static constexpr int iconPixels = 128;

    /// `openResults` none: pushes the results page on the shared router. `iconFolders` none: the desktop's
    /// application folders. `readIcon` none: the icon theme's files as the GUI thread knows the theme when the
    /// page first appears.
    static std::shared_ptr<UninstallerIntroProvider> make(
        std::function<void()> openResults = {},
        std::optional<std::vector<std::filesystem::path>> iconFolders = std::nullopt, IconReader readIcon = {});
    ~UninstallerIntroProvider() override;

    std::vector<Action> actions() const override;
    /// Fills the icon wall: from the icons of the first scan when there are any (once the page's first frame is
    /// drawn), else from a scan of the application folders on the provider's own queue, where their icons are
    /// read too.
    void viewWillAppear() override;
    void viewDidDisappear() override;

    /// The wall's icons, scanned once per process.
    static std::optional<std::vector<QImage>>& cachedIcons();
    /// The wall's pictures of the named icons, as `read` gives them, repeated to fill more than two stacks;
    /// symbolic and generic icons and pictures that show nothing are left out. Any thread.
    /// Reads the icons while `keepGoing` (when given) says so: it is asked before each read, and the pictures read
    /// until it said no are returned.
    static std::vector<QImage> wallImages(const std::vector<std::string>& names, const IconReader& read,
                                          const std::function<bool()>& keepGoing = {});
    AnimatingGridView* animatingGridView() const;

private:
    std::weak_ptr<UninstallerIntroProvider> self_;
    std::function<void()> openResults_;
    std::vector<std::filesystem::path> iconFolders_;
    IconReader readIcon_;
    std::unique_ptr<ProcedureQueue> queue_;
};

QWidget* makeUninstallerIntroPage();
QWidget* makeUninstallerResultsPage(const SubRoute& route);

}  // namespace korvel
