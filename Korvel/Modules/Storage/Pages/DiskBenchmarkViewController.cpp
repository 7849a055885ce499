/*
 * Lets the user measure one drive and lists the saved results of every drive. A caller stores an
 * identifier with setDiskIdentifier and must then call updateDrive, which looks the drive up;
 * runBenchmark does nothing until that has succeeded. A run goes from runBenchmark, through
 * askForFolder when no folder is found, to start, which hands it to the engine. The engine answers
 * through the Listener, registered only while the screen is shown, and the benchmarkDid… methods
 * move the speedometers. A finished run is saved to the defaults, and reloadResults reads the
 * history back from there to rebuild the list.
 */
#include "Korvel/Modules/Storage/Pages/DiskBenchmarkViewController.hpp"


#include <QDateTime>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionHeaderFooterViewModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewCellModel.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DriveItems.hpp"
#include "Korvel/Legacy/LegacyUI/Views/BenchmarkSpeedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Speedometer.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Korvel/Modules/Storage/Pages/StoragePresentation.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "BrenlowCore/Controls/Dialogs.hpp"

namespace korvel {

namespace L = LocalizedString;
namespace fs = std::filesystem;
using Json = platform::UserDefaults::Json;
using items::DiskBenchmarkResultViewItem;

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

/// Where "Browse…" starts: the folder removable media are mounted in, else /mnt.
fs::path browseStart() {
    // getenv gives null when USER is unset, and a path cannot be built from null, hence the
    // fallback to an empty string. With USER set to "ana" the candidates are /media/ana and then
    // /run/media/ana.
    const char* user = std::getenv("USER");
    for (const fs::path& candidate : {fs::path("/media") / (user ? user : ""), fs::path("/run/media") / (user ? user : "")}) {
        std::error_code error;
        // An empty name would turn the first candidate into /media/ itself, which may well exist,
        // so the name is tested before the folder. The error_code overload makes an unreadable
        // path count as no folder instead of throwing.
        if (user && *user && fs::is_directory(candidate, error)) return candidate;
    }
    return "/mnt";
}

}  // namespace

// The engine's listener: forwards to the screen while it exists.
class DiskBenchmarkViewController::Listener final : public DiskBenchmarkListener {
public:
    explicit Listener(DiskBenchmarkViewController* screen) : screen_(screen) {}
    // The start and the progress change nothing on the screen: start() and updateRunButton() are
    // what set the speedometer to working.
    void benchmarkDidStart() override {}
    void benchmarkDidMeasureWrite(std::uint64_t speed) override {
        if (screen_) screen_->benchmarkDidMeasureWrite(speed);
    }
    void benchmarkDidMeasureRead(std::uint64_t speed) override {
        if (screen_) screen_->benchmarkDidMeasureRead(speed);
    }
    void benchmarkDidUpdateProgress(double) override {}
    void benchmarkDidStop(const std::optional<DiskBenchmarkFailure>& failure) override {
        if (screen_) screen_->benchmarkDidStop(failure);
    }
    void benchmarkCleanupDidFail(const DiskBenchmarkFailure& failure) override {
        if (screen_) screen_->benchmarkCleanupDidFail(failure);
    }
    void benchmarkDidFinish(const std::optional<HardwareDiskCatalogItem>& drive, const BenchResult& result) override {
        if (screen_) screen_->benchmarkDidFinish(drive, result);
    }

private:
    // Becomes null when the widget is destroyed. The listener is shared with the engine and may
    // outlive the screen, in which case each call is dropped.
    QPointer<DiskBenchmarkViewController> screen_;
};

DiskBenchmarkViewController::DiskBenchmarkViewController(QWidget* parent)
    : DiskBenchmarkViewController(Dependencies{}, parent) {}

DiskBenchmarkViewController::DiskBenchmarkViewController(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), dependencies_(std::move(dependencies)) {
    // Fills in just the fields the caller left empty, so a single dependency can be replaced on
    // its own. The order matters for the backup folder, which is derived from the defaults and so
    // needs them settled first.
    if (!dependencies_.engine) dependencies_.engine = DiskBenchmark::shared();
    if (!dependencies_.defaults) dependencies_.defaults = appDefaults();
    if (!dependencies_.store) dependencies_.store = &HardwareCatalogStore::shared();
    // The folder that holds the defaults file: for a file /a/b.json this is /a.
    if (!dependencies_.backupFolder) dependencies_.backupFolder = dependencies_.defaults->file().parent_path();
    if (!dependencies_.askToBrowse)
        dependencies_.askToBrowse = [](QWidget* parent, std::function<void(bool)> answer) {
            // The buttons are numbered in the order given, so index 0 is Browse and any other
            // index answers false. Reordering them would swap the meaning of the answer.
            brenlow::dialogs::ask(parent,
                                  {QMessageBox::Warning, text(L::storageBenchmarkInvalidVolumeTitle()),
                                   text(L::storageBenchmarkInvalidVolumeMessage())},
                                  {{text(L::storageBenchmarkBrowse()), QMessageBox::AcceptRole},
                                   {text(L::generalCancel()), QMessageBox::RejectRole}},
                                  [answer = std::move(answer)](std::size_t chosen) { answer(chosen == 0); });
        };
    if (!dependencies_.chooseFolder)
        dependencies_.chooseFolder = [](QWidget* parent, const QString& title) -> std::optional<fs::path> {
            const QString chosen = QFileDialog::getExistingDirectory(
                parent, title, QString::fromStdString(browseStart().string()), QFileDialog::ShowDirsOnly);
            // Qt returns an empty string when the picker is cancelled. Mapping it to no value
            // keeps a cancel apart from an unwritable folder, for which askForFolder asks again.
            if (chosen.isEmpty()) return std::nullopt;
            return fs::path(chosen.toStdString());
        };
    if (!dependencies_.showAlert)
        dependencies_.showAlert = [](QWidget* parent, const QString& message) {
            brenlow::dialogs::inform(parent, {QMessageBox::Warning, message, text(L::generalErrorOccurred()),
                                              text(L::generalErrorOccurred())});
        };
    // Created once and kept, so that showEvent, hideEvent and the destructor all name the same
    // object to the engine.
    listener_ = std::make_shared<Listener>(this);

    setWindowTitle(text(L::storageDiskBenchmark()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    topView_ = new QWidget(this);
    auto* top = new QVBoxLayout(topView_);
    top->setContentsMargins(20, 20, 20, 20);
    top->setSpacing(16);
    speedometer_ = new BenchmarkSpeedometer(topView_);
    speedometer_->setFixedSize(BenchmarkSpeedometer::panelSize);
    speedometer_->leftSpeedometer()->setTitle(text(L::benchmarkRead()));
    speedometer_->rightSpeedometer()->setTitle(text(L::benchmarkWrite()));
    top->addWidget(speedometer_, 0, Qt::AlignHCenter);
    runButton_ = new KorvelButtonView(topView_);
    runButton_->setSize(KorvelButtonView::Size::large);
    runButton_->setStyle(KorvelButtonView::Style::primary);
    runButton_->setFocusPolicy(Qt::StrongFocus);
    QPointer<DiskBenchmarkViewController> self(this);
    runButton_->action = [self] {
        if (self) self->runBenchmark();
    };
    top->addWidget(runButton_, 0, Qt::AlignHCenter);
    layout->addWidget(topView_);
    separatorView_ = new BorderView(this);
    separatorView_->setColor(platform::DynamicColor(platform::SystemColor::separator));
    separatorView_->setFixedHeight(1);
    layout->addWidget(separatorView_);
    collectionView_ = new CollectionView(this);
    QSizePolicy listPolicy = collectionView_->sizePolicy();
    listPolicy.setRetainSizeWhenHidden(true);  // hidden behind the empty state, it keeps its place in the layout
    collectionView_->setSizePolicy(listPolicy);
    layout->addWidget(collectionView_, 1);
    // The empty state stands where the list is, outside the layout: its wrapped texts would otherwise ask the
    // layout for their whole height and push the run button onto the speedometers at the window's least size.
    emptyView_ = new EmptyStateView(this);
    emptyView_->setup(
        EmptyStateView::Model::make(text(L::storageBenchmarkEmptyTitle()), text(L::storageBenchmarkEmptyDescription())));
    emptyView_->hide();
    // The data source must know the list before the first reloadResults, which applies its
    // sections through it.
    dataSource_.setup(*collectionView_);
    // All the views must exist by now, since these calls reach the button, the list and the empty
    // view. No identifier is set yet, so updateDrive clears the drive and shows the saved history
    // alone.
    updateRunButton();
    updateDrive();
    reloadResults(false);
}

// A widget destroyed while visible does not reach this class's hideEvent any more, because by the
// time QWidget's destructor runs the derived part is gone. The listener is therefore taken off
// here as well.
DiskBenchmarkViewController::~DiskBenchmarkViewController() { dependencies_.engine->removeListener(*listener_); }

void DiskBenchmarkViewController::paintEvent(QPaintEvent*) {
    // The top area sits on the alternating content colour, resolved at paint time so it follows the appearance.
    QPainter painter(this);
    painter.fillRect(topView_->geometry(),
                     platform::systemcolor::resolve(platform::SystemColor::alternatingContentBackground));
}

void DiskBenchmarkViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The empty view is not in the layout, so it has to be moved by hand whenever the size
    // changes.
    placeEmptyView();
}

void DiskBenchmarkViewController::placeEmptyView() {
    // Over the list's place (the layout has placed the list already), with as much of its texts as fit whole:
    // without the description where only the title does, not at all where neither does (a short window).
    const QRect area = collectionView_->geometry();
    // isVisibleTo reports whether the list itself was hidden, even before the screen is on
    // display. isVisible would be false for every child then, and the history would look empty.
    const bool empty = !collectionView_->isVisibleTo(this);
    const auto fits = [&] { return emptyView_->heightForWidth(area.width()) <= area.height(); };
    // The description is switched back on before measuring, so a window that has grown gets it
    // back. If an area is 120 high and the view needs 150 with the description and 60 without, the
    // description goes and the title stays.
    emptyView_->descriptionLabel()->setVisible(true);
    if (empty && !fits()) emptyView_->descriptionLabel()->setVisible(false);
    emptyView_->setGeometry(area);
    // fits() measures again here, now without the description if that was dropped. In an area 50
    // high the same 60-high title does not fit either, and the view stays hidden.
    emptyView_->setVisible(empty && fits());
}

void DiskBenchmarkViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Notifications sent while the screen was hidden did not reach it, so updateRunButton
    // afterwards asks the engine directly whether a run is under way.
    dependencies_.engine->addListener(listener_);
    updateRunButton();
}

void DiskBenchmarkViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    dependencies_.engine->removeListener(*listener_);
}

void DiskBenchmarkViewController::setDiskIdentifier(std::optional<std::string> identifier) {
    diskIdentifier_ = std::move(identifier);
}

void DiskBenchmarkViewController::updateDrive() {
    if (!diskIdentifier_) {
        drive_.reset();
        reloadResults(false);
        return;
    }
    auto& store = *dependencies_.store;
    // A store that has never been filled cannot tell a missing drive from one not loaded yet, so
    // the lookup waits for the load. Until it answers, the drive and the list stay as they were.
    if (store.neverFilled()) {
        QPointer<DiskBenchmarkViewController> self(this);
        const std::string asked = *diskIdentifier_;
        store.loadIfNeeded([self, asked, &store] {
            // The load may end after the screen has gone or after another identifier was set.
            // Comparing with the copy taken at the time of asking drops such a late answer, which
            // would otherwise put the wrong drive on the screen.
            if (!self || self->diskIdentifier_ != asked) return;
            self->drive_ = store.snapshot.get().storage.disk(asked);
            self->reloadResults(false);
        });
        return;
    }
    // An identifier the catalog does not know leaves drive_ empty, and the run button then has no
    // effect.
    drive_ = store.snapshot.get().storage.disk(*diskIdentifier_);
    reloadResults(false);
}

void DiskBenchmarkViewController::reloadResults(bool animated) {
    // Replaces reports_ with what the defaults hold, so a change made only in memory is lost here.
    // That is why benchmarkDidFinish saves before it reloads.
    reports_ = benchmarkhistory::load(*dependencies_.defaults, *dependencies_.backupFolder).reports;
    auto sections = makeSections();
    // The list's visibility is set first because placeEmptyView reads it to decide whether the
    // empty state is due.
    collectionView_->setVisible(!sections.empty());
    placeEmptyView();
    dataSource_.apply(std::move(sections), animated);
}

QImage DiskBenchmarkViewController::reportIcon(const std::string& diskModel, bool isInternal) const {
    // A report is matched to a drive by model name and the internal flag together, and the first
    // match gives the picture. When no present drive matches, for instance because it is
    // unplugged, a generic item with the same flag stands in.
    for (const auto& drive : dependencies_.store->snapshot.get().storage.physicalDrives())
        if (drive.name == diskModel && drive.isInternal == isInternal) return storagepages::diskImage(drive, 64);
    HardwareDiskCatalogItem generic;
    generic.isInternal = isInternal;
    return storagepages::diskImage(generic, 64);
}

std::vector<SectionPtr> DiskBenchmarkViewController::makeSections() const {
    std::vector<SectionPtr> sections;
    for (const auto& [key, report] : reports_) {
        // A report without results gets no section and so no lone header. If all reports are like
        // that, no sections remain and the empty state shows.
        if (report.results.empty()) continue;
        auto results = report.results;
        // Sorts a copy, leaving the stored order alone. Results with equal dates keep the order
        // they were stored in.
        std::stable_sort(results.begin(), results.end(), [](const auto& a, const auto& b) { return a.date > b.date; });
        const QImage icon = reportIcon(report.diskModel, report.isInternal);
        std::vector<CellModelPtr> cells;
        for (const auto& result : results) {
            // The stored date counts seconds from the start of 2001 in UTC, while Qt counts from
            // 1970, so the difference is added. A date of 0.6 becomes 978,307,200.6 and rounds to
            // 978,307,201.
            const auto moment = QDateTime::fromSecsSinceEpoch(
                static_cast<qint64>(std::llround(result.date + 978'307'200.0)));
            const QString identifier = moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate);
            DiskBenchmarkResultViewItem::Model model{text(report.diskModel), icon,
                                                     moment.toString(QStringLiteral("yyyy-MM-dd HH:mm")), result.read,
                                                     result.write, std::nullopt};
            // The raw date closes the identifier because the formatted time is only exact to the
            // second. Dates 10.2 and 10.4 round to the same second but end in "10.200000" and
            // "10.400000", so the rows stay distinct.
            cells.push_back(CollectionViewCellModel::make<DiskBenchmarkResultViewItem>(
                {.identifier = key + " " + identifier.toStdString() + " " + std::to_string(result.date),
                 .data = model,
                 .title = *model.subtitle}));
        }
        sections.push_back(makeSection(
            key, std::move(cells),
            FullWidthLayout(DiskBenchmarkResultViewItem::staticHeight(), true, 16, {10, 40, 20, 40}, 20),
            CollectionHeaderFooterViewModel::make(CollectionHeaderFooterViewModel::Style::standardHeader, key,
                                                  report.diskModel, true)));
    }
    return sections;
}

void DiskBenchmarkViewController::updateRunButton() {
    QPointer<DiskBenchmarkViewController> self(this);
    // The engine is asked when the queued block runs, not when this method is called, so several
    // calls in a row settle on the same, latest state. The screen may be gone by then, hence the
    // guarded pointer.
    platform::DispatchQueue::main().async([self] {
        if (!self) return;
        const bool running = self->dependencies_.engine->isRunning();
        self->runButton_->setEnabled(!running);
        self->runButton_->setTitle(text(running ? L::storageBenchmarkIsRunning() : L::storageRunBenchmark()));
        self->runButton_->setAccessibleName(self->runButton_->title().value_or(QString()));
        self->runButton_->update();
        // Set only for a run under way. When none is, the state is left to the stop and finish
        // handlers, so the bars of a finished run stay visible.
        if (running) self->speedometer_->setState(BenchmarkSpeedometer::State::working);
    });
}

void DiskBenchmarkViewController::runBenchmark() {
    auto& engine = *dependencies_.engine;
    if (engine.isRunning() || !drive_) return;
    auto target =
        benchmarktarget::defaultDirectory(benchmarktarget::volumes(*drive_, dependencies_.store->snapshot.get().storage));
    if (target)
        start(*target);
    else
        askForFolder();
}

// Each unwritable choice calls this method again and so puts the question anew. The loop ends when
// the user declines to browse, cancels the picker or picks a writable folder.
void DiskBenchmarkViewController::askForFolder() {
    QPointer<DiskBenchmarkViewController> self(this);
    dependencies_.askToBrowse(this, [self](bool browse) {
        // The screen may have gone, or another drive or run begun, while the question was up.
        if (!browse || !self || !self->drive_ || self->dependencies_.engine->isRunning()) return;
        const auto chosen =
            self->dependencies_.chooseFolder(self, text(L::storageBenchmarkChooseDirectoryOn(self->drive_->name)));
        // The picker runs its own event loop, during which the screen can be destroyed, so self is
        // tested once more before use.
        if (!chosen || !self) return;
        if (benchmarktarget::isWritableFolder(*chosen))
            self->start(*chosen);
        else
            self->askForFolder();
    });
}

// drive_ must hold a drive, as it is dereferenced without a test. The speedometer is set to
// working before the run begins, so that a notification sent from inside run() is not overwritten
// afterwards.
void DiskBenchmarkViewController::start(const std::filesystem::path& target) {
    speedometer_->setState(BenchmarkSpeedometer::State::working);
    dependencies_.engine->run(*drive_, target);
    updateRunButton();
}

void DiskBenchmarkViewController::showError(const DiskBenchmarkFailure& failure) {
    speedometer_->setState(BenchmarkSpeedometer::State::none);
    dependencies_.showAlert(this, text(failure.message));
    updateRunButton();
}

double DiskBenchmarkViewController::gaugeSpeed(std::uint64_t bytesPerSecond) {
    // Rounds in integers: 593,960,000 gives 593 with 960,000 left over, so 594, while 593,499,999
    // stays 593. Testing the remainder avoids adding half a unit first, which could overflow near
    // the type's maximum.
    return static_cast<double>(bytesPerSecond / 1'000'000 + (bytesPerSecond % 1'000'000 >= 500'000 ? 1 : 0));
}

// Writes belong to the right speedometer and reads to the left, matching the titles set in the
// constructor.
void DiskBenchmarkViewController::benchmarkDidMeasureWrite(std::uint64_t speed) {
    speedometer_->rightSpeedometer()->setSpeed(gaugeSpeed(speed));
}

void DiskBenchmarkViewController::benchmarkDidMeasureRead(std::uint64_t speed) {
    speedometer_->leftSpeedometer()->setSpeed(gaugeSpeed(speed));
}

// Any stop clears the speedometer, whether or not a failure comes with it.
void DiskBenchmarkViewController::benchmarkDidStop(const std::optional<DiskBenchmarkFailure>&) {
    speedometer_->setState(BenchmarkSpeedometer::State::none);
    updateRunButton();
}

void DiskBenchmarkViewController::benchmarkCleanupDidFail(const DiskBenchmarkFailure& failure) { showError(failure); }

void DiskBenchmarkViewController::benchmarkDidFinish(const std::optional<HardwareDiskCatalogItem>& drive,
                                                     const BenchResult& result) {
    speedometer_->setState(BenchmarkSpeedometer::State::finished);
    speedometer_->leftSpeedometer()->animateBar(gaugeSpeed(result.readBytesPerSecond));
    speedometer_->rightSpeedometer()->animateBar(gaugeSpeed(result.writeBytesPerSecond));
    // Without a drive there is nothing to file the result under: the speedometers show it, but it
    // does not join the history.
    if (drive) {
        reports_ = benchmarkhistory::adding(std::move(reports_), *drive, result,
                                            platform::Clock::system()->referenceSeconds());
        benchmarkhistory::save(*dependencies_.defaults, reports_);
    }
    reloadResults(true);
    updateRunButton();
}

QWidget* makeDiskBenchmarkPage(const std::string& identifier) {
    // release() gives up the smart pointer's ownership, so the caller must take charge of the
    // returned widget.
    return StoryboardScene::instantiate<StoryboardScene::DiskBenchmark>(identifier).release();
}

}  // namespace korvel
