#include "Korvel/Modules/Uninstall/Pages/UninstallerIntroProvider.hpp"

#include <algorithm>
#include <map>

#include <QPointer>
#include <QTimer>

#include "BrenlowCore/Animation/ViewAnimations.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/VisualView.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Clean/CleanIntroProvider.hpp"
#include "Korvel/Modules/Uninstall/Applications/ApplicationScanProcedures.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerResultsProvider.hpp"
#include "Korvel/New/Router.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "KorvelUI/Data/IconThemeFiles.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the picture shows something: an icon that the theme resolves to an empty picture, or one that is
// almost all one flat colour (a white sheet with a few marks), stands in the wall as a blank tile.
bool showsSomething(const QImage& image) {
    if (image.isNull()) return false;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<int> colours(4096);  // opaque pixels by colour, four bits a channel
    int opaque = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(line[x]) <= 32) continue;
            ++opaque;
            ++colours[((qRed(line[x]) >> 4) << 8) | ((qGreen(line[x]) >> 4) << 4) | (qBlue(line[x]) >> 4)];
        }
    }
    if (opaque == 0) return false;
    const int commonest = *std::max_element(colours.begin(), colours.end());
    return commonest < opaque * 9 / 10;
}

}  // namespace

std::vector<QImage> UninstallerIntroProvider::wallImages(const std::vector<std::string>& names, const IconReader& read,
                                                        const std::function<bool()>& keepGoing) {
    std::vector<QImage> images;
    for (const auto& name : names) {
        if (keepGoing && !keepGoing()) return images;
        // Symbolic icons (one-colour glyphs for toolbars) and the generic program icon are no application's
        // own picture: on the wall they read as broken tiles.
        if (endsWith(name, "-symbolic") || name == "application-x-executable") continue;
        QImage image = read ? read(name) : QImage();
        if (showsSomething(image)) images.push_back(std::move(image));
    }
    // The wall scrolls stacks of ten and needs more than one stack queued: a machine with few applications
    // shows them more than once rather than an empty wall.
    const std::size_t found = images.size();
    for (std::size_t i = 0; found > 0 && images.size() <= 2 * AnimatingGridView::stackSize; ++i)
        images.push_back(images[i % found]);
    return images;
}

std::optional<std::vector<QImage>>& UninstallerIntroProvider::cachedIcons() {
    static std::optional<std::vector<QImage>> icons;
    return icons;
}

std::shared_ptr<UninstallerIntroProvider> UninstallerIntroProvider::make(
    std::function<void()> openResults, std::optional<std::vector<std::filesystem::path>> iconFolders,
    IconReader readIcon) {
    auto provider = std::make_shared<UninstallerIntroProvider>();
    provider->self_ = provider;
    provider->openResults_ = openResults ? std::move(openResults) : [] {
        Router::shared().push(SubRoute{SubRoute::Kind::uninstallerResults, {}});
    };
    provider->iconFolders_ = iconFolders ? std::move(*iconFolders) : desktopApplicationFolders();
    provider->readIcon_ = std::move(readIcon);
    provider->queue_ = std::make_unique<ProcedureQueue>(1);
    provider->title = QString::fromStdString(L::uninstallerTitle());
    provider->description = QString::fromStdString(L::uninstallerDescription());
    const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
    provider->features = {
        {QString::fromStdString(L::uninstallerUninstallAppsWithEaseTitle()),
         platform::SymbolImage::image("arrow.up.forward.app", {48, 48}, accent, 2),
         QString::fromStdString(L::uninstallerUninstallAppsWithEaseDescription())},
        {QString::fromStdString(L::uninstallerRemoveHiddenFilesTitle()),
         platform::SymbolImage::image("doc.text.magnifyingglass", {48, 48}, accent, 2),
         QString::fromStdString(L::uninstallerRemoveHiddenFilesDescription())},
    };
    auto visualization = std::make_shared<VisualizationViewController>();
    visualization->setVisualization(VisualizationViewController::Visualization::prism);
    provider->backgroundViewController = visualization;
    auto grid = std::make_shared<AnimatingGridView>();
    // The wall takes the room beside the texts: the side its items are drawn for at least, larger ones as it grows.
    grid->setMinimumSize(static_cast<int>(AnimatingGridView::designSide), static_cast<int>(AnimatingGridView::designSide));
    grid->setAccessibleName(QString::fromStdString(L::uninstallerTitle()));
    // The prism shows through the grid's clear parts: the grid keeps its pixels as a backdrop, so that the grid's
    // frames between the prism's steps repaint nothing beneath it.
    grid->setBackdrop(visualization->visualView());
    provider->artworkView = grid;
    return provider;
}

UninstallerIntroProvider::~UninstallerIntroProvider() {
    // A step still running holds the provider weakly, and reads no further icon once it is gone.
    queue_->cancelAll();
    releaseOffThisThread(std::move(queue_));
}

AnimatingGridView* UninstallerIntroProvider::animatingGridView() const {
    return static_cast<AnimatingGridView*>(artworkView.get());
}

std::vector<IntroProvider::Action> UninstallerIntroProvider::actions() const {
    std::weak_ptr<UninstallerIntroProvider> weak = self_;
    auto open = [weak] {
        auto self = weak.lock();
        if (!self || !self->introViewController) return;
        QTimer::singleShot(0, self->introViewController.data(), self->openResults_);
    };
    const auto& state = UninstallerResultsProvider::sharedState();
    if (!state) return {{QString::fromStdString(L::uninstallerScanForApps()), KorvelButtonView::Style::primary, open}};
    return {
        {QString::fromStdString(L::uninstallerNewScan()), KorvelButtonView::Style::standard,
         [open] {
             UninstallerResultsProvider::sharedState().reset();
             open();
         }},
        {QString::fromStdString(state->groups.size() == 1
                                    ? L::uninstallerViewAppsOne()
                                    : L::uninstallerViewApps(static_cast<std::int64_t>(state->groups.size()))),
         KorvelButtonView::Style::primary, open},
    };
}

void UninstallerIntroProvider::viewWillAppear() {
    auto* grid = animatingGridView();
    if (const auto& icons = cachedIcons()) {
        // Making the stacks' pictures takes a while: the page's first frame shows without them.
        grid->setupLayersAfterNextPaint(*icons);
        return;
    }
    grid->hide();
    auto scan = ApplicationIconsScanProcedure::make(iconFolders_);
    std::weak_ptr<UninstallerIntroProvider> weak = self_;
    QPointer<AnimatingGridView> view = grid;
    IconReader read = readIcon_;
    if (!read) {
        // The theme as QIcon knows it, read here on the GUI thread; its files are then found and read on the queue.
        read = [theme = IconThemeFiles::current()](const std::string& name) {
            const auto file = theme.find(name, iconPixels);
            return file ? readIconImage(*file, iconPixels) : QImage();
        };
    }
    auto step = std::make_shared<BlockProcedure>([scan, weak, view, read](BlockProcedure& self) {
        const auto output = scan->output();
        // The page may go while the icons are read: the rest are not read for nobody (at the program's end they
        // would be read while the application's image readers are taken down), and a wall cut short is not kept.
        const auto pageShown = [&self, weak] { return !self.isCancelled() && !weak.expired(); };
        if (const auto* names = output.value(); names && pageShown()) {
            auto images = wallImages(*names, read, pageShown);
            if (!pageShown()) {
                self.finish();
                return;
            }
            platform::DispatchQueue::main().async([images = std::move(images), weak, view] {
                if (!cachedIcons()) cachedIcons() = images;
                if (!weak.lock() || !view) return;
                view->setupLayers(*cachedIcons());
                brenlow::ViewAnimations::setHiddenAnimated(view, true, 0.4);
            });
        }
        self.finish();
    });
    step->addDependency(scan);
    queue_->add(scan);
    queue_->add(step);
}

void UninstallerIntroProvider::viewDidDisappear() { animatingGridView()->stopAnimations(); }

QWidget* makeUninstallerIntroPage() {
    auto* page = new IntroViewController;
    page->setAccessibleName(QString::fromStdString(L::uninstallerTitle()));
    page->setIntroProvider(UninstallerIntroProvider::make());
    return page;
}

QWidget* makeUninstallerResultsPage(const SubRoute&) {
    auto* browser = new GroupedResultsViewController;
    browser->setAccessibleName(QString::fromStdString(L::uninstallerTitle()));
    browser->setResultsProvider(UninstallerResultsProvider::make());
    return browser;
}

}  // namespace korvel
