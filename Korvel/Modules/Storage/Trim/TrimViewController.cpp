/*
 * Drives the TRIM page from one shared state: a switch flip or a daemon reading writes the store,
 * the store publishes the change, and the page redraws from it on the main queue. Daemon calls run
 * on a background queue and hand their results back through `mainAfter`, so widgets and store are
 * touched on the main thread alone. Callbacks hold the page by QPointer and the store weakly,
 * because queued work can outlive both. The intro provider at the end builds the page that leads
 * here and matches its text card to the animated background.
 */
#include "Korvel/Modules/Storage/Trim/TrimViewController.hpp"

#include <filesystem>
#include <system_error>

#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

#include "BrenlowCore/Controls/Dialogs.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/Modules/Storage/Trim/TrimView.hpp"
#include "Korvel/New/Router.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "KorvelKit/Daemon/DaemonClient.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace L = LocalizedString;
namespace AppLogger = brenlow::AppLogger;
using State = TrimViewController::State;

namespace {

constexpr double debounceSeconds = 1.0;
constexpr double settleSeconds = 1.0;  // before the first status reading and after a successful switch

// Serves both lookups below, so a new state needs its row here as well as in the enum. The size
// must match the rows: a missing row would be value-initialized to `notInitialized` with an empty
// name, and `fromRawValue("")` would then find it.
constexpr std::array<std::pair<State, std::string_view>, 8> rawValues{{
    {State::notInitialized, "notInitialized"},
    {State::isEnabling, "isEnabling"},
    {State::isDisabling, "isDisabling"},
    {State::didEnable, "didEnable"},
    {State::didDisable, "didDisable"},
    {State::isEnabled, "isEnabled"},
    {State::isDisabled, "isDisabled"},
    {State::isUnavailable, "isUnavailable"},
}};

std::string yesNo(bool value) { return value ? L::generalYes() : L::generalNo(); }

// Turns a missing client into a std::exception, which the background workers catch like a failed
// daemon call, so the page ends in its error path instead of dereferencing null.
std::shared_ptr<DaemonClient> requireClient() {
    auto client = DaemonClient::shared();
    if (!client) throw std::runtime_error("The daemon client is not set up.");
    return client;
}

}  // namespace

std::string_view TrimViewController::rawValue(State state) {
    for (const auto& [value, raw] : rawValues)
        if (value == state) return raw;
    return {};
}

std::optional<State> TrimViewController::fromRawValue(std::string_view raw) {
    for (const auto& [value, name] : rawValues)
        if (name == raw) return value;
    // The match is exact and case-sensitive: "isEnabled" is found, "IsEnabled" ends here.
    return std::nullopt;
}

// `isEnabling` counts as on and `isDisabling` as off, so the switch stays where the user put it
// while the daemon has yet to answer.
bool TrimViewController::showsOn(State state) {
    return state == State::didEnable || state == State::isEnabled || state == State::isEnabling;
}

bool TrimViewController::isLoading(State state) {
    return state == State::isEnabling || state == State::isDisabling || state == State::notInitialized;
}

bool TrimViewController::switchIsUsable(State state) {
    return state != State::isEnabling && state != State::isDisabling && state != State::isUnavailable;
}

std::string TrimViewController::statusMessage(State state) {
    switch (state) {
        case State::notInitialized: return L::generalLoading();
        case State::isEnabling: return L::trimIsEnablingStatus();
        case State::isDisabling: return L::trimIsDisablingStatus();
        // The reboot prompt belongs to the two states that follow a switch made here. A later
        // daemon reading yields `isEnabled` or `isDisabled`, whose texts have no second line.
        case State::didEnable: return L::trimDidEnableStatus() + "\n" + L::trimRebootPrompt();
        case State::didDisable: return L::trimDidDisableStatus() + "\n" + L::trimRebootPrompt();
        case State::isEnabled: return L::trimEnabledStatus();
        case State::isDisabled: return L::trimDisabledStatus();
        case State::isUnavailable: return L::trimUnavailableStatus();
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return {};
}

std::shared_ptr<TrimViewController::StateStore> TrimViewController::StateStore::shared() {
    static const auto store = std::make_shared<StateStore>();
    return store;
}

void TrimViewController::StateStore::set(State state) {
    const bool changed = state != state_;
    // Stored before it is sent, so a subscriber that calls `state()` while being notified already
    // gets the new value. Setting the same state twice sends nothing the second time.
    state_ = state;
    if (changed) publisher_.send(state);
}

TrimViewController::Environment TrimViewController::Environment::live() {
    Environment environment;
    // The client is looked up at each call, not when the environment is built, and the returned
    // pointer keeps it alive until the call ends.
    environment.getTrimStatus = [] { return requireClient()->getTrimStatus(); };
    environment.toggleTrim = [](bool isOn) { return requireClient()->toggleTrim(isOn); };
    environment.systemManagerRuns = [] {
        // The same test as sd_booted(3).
        std::error_code error;
        // The error_code overload reports a failed lookup as false instead of throwing, so a path
        // that can't be examined counts as no systemd.
        return std::filesystem::is_directory("/run/systemd/system", error);
    };
    environment.background = [](std::function<void()> work) {
        // Created on first use and never deleted. All live environments share it, so a reading
        // queued behind a toggle, even by another page, waits for that toggle.
        static auto* queue = new platform::DispatchQueue("TrimQueue");
        queue->async(std::move(work));
    };
    environment.mainAfter = [](double seconds, std::function<void()> work) {
        // Zero still goes through the queue and never runs the work inline. Workers depend on this
        // to get from their thread to the main one.
        if (seconds <= 0)
            platform::DispatchQueue::main().async(std::move(work));
        else
            platform::DispatchQueue::main().asyncAfter(
                std::chrono::duration_cast<platform::DispatchQueue::Duration>(std::chrono::duration<double>(seconds)),
                std::move(work));
    };
    environment.alert = [](QWidget* parent, std::function<void()> dismissed) {
        // Window-modal and not waited on: the page's queues keep going while the alert is up.
        brenlow::dialogs::inform(parent, QMessageBox::Warning, QString::fromStdString(L::generalErrorOccurred()),
                                 QString::fromUtf8(failureMessage), {}, std::move(dismissed));
    };
    return environment;
}

TrimViewController::TrimViewController(Environment environment, std::shared_ptr<StateStore> store, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)), store_(std::move(store)) {
    setAccessibleName(QString::fromStdString(L::trimTitle()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    trimView_ = new TrimView(this);
    layout->addWidget(trimView_);

    QPointer<TrimViewController> self = this;
    trimView_->callbacks.switchStateChanged = [self](bool isOn) {
        if (self) self->switchStateChanged(isOn);
    };
    // Each state travels by value to the next main-queue turn. A flip therefore returns from
    // `store_->set` before the view is updated, and the view isn't changed from inside its own
    // switch callback.
    subscription_ = store_->publisher().publisher().sink([self, after = environment_.mainAfter](State state) {
        after(0, [self, state] {
            if (self) self->applyState(state);
        });
    });

    // The last known state at once, then the daemon's reading a second later.
    const State current = store_->state();
    // The subscription reports changes only, so the state already in the store has to be drawn
    // directly.
    trimView_->setup({showsOn(current), QString::fromStdString(statusMessage(current)), isLoading(current)});
    trimView_->switchButton()->setEnabled(switchIsUsable(current));
    if (isLoading(current))
        trimView_->loadingIndicator()->startAnimation();
    // The override matters here: a page closed within the debounce second leaves `isEnabling` or
    // `isDisabling` in the shared store with no request sent, and this reading replaces it.
    environment_.mainAfter(settleSeconds, [self] {
        if (self) self->updateState(true);
    });
}

TrimViewController::~TrimViewController() = default;

// Only mirrors a state onto the view and never writes the store, so applying a published state
// can't publish another.
void TrimViewController::applyState(State state) {
    trimView_->update(showsOn(state), QString::fromStdString(statusMessage(state)), isLoading(state));
    // In notInitialized the spinner runs while the switch stays usable: the user may try again.
    trimView_->switchButton()->setEnabled(switchIsUsable(state));
}

void TrimViewController::switchStateChanged(bool isOn) {
    AppLogger::info("Toggled Trim switch to " + yesNo(isOn));
    store_->set(isOn ? State::isEnabling : State::isDisabling);
    // Only the last flip of a quick series reaches the daemon, a second after it.
    const auto token = ++debounce_;
    QPointer<TrimViewController> self = this;
    environment_.mainAfter(debounceSeconds, [self, token, isOn] {
        if (self && self->debounce_ == token) self->performTrimAction(isOn);
    });
}

void TrimViewController::performTrimAction(bool isOn) {
    AppLogger::info("Performing Trim action " + yesNo(isOn));
    toggleTrimVariable(isOn);
}

void TrimViewController::toggleTrimVariable(bool isOn) {
    QPointer<TrimViewController> self = this;
    // The functions are copied out so that the worker never reads a member of a page that may be
    // gone. `self` is carried along but looked at only after the hop back to the main queue.
    auto toggle = environment_.toggleTrim;
    auto after = environment_.mainAfter;
    std::weak_ptr<StateStore> weakStore = store_;
    environment_.background([self, toggle, after, weakStore, isOn] {
        bool changed = false;
        try {
            changed = toggle(isOn);
        } catch (const std::exception& error) {
            AppLogger::logError(error, {__FILE__, "toggleTrimVariable(isOn:)", __LINE__});
            after(0, [self] {
                if (self) self->showFailureAlert();
            });
            return;
        }
        // A refusal shows the same alert as an exception, but only the exception is logged.
        // Neither path touches the store, which keeps its loading state until the alert is closed.
        if (!changed) {
            after(0, [self] {
                if (self) self->showFailureAlert();
            });
            return;
        }
        // The state follows the request: the daemon said it made the change.
        after(settleSeconds, [weakStore, isOn] {
            // Needs the store, not the page, so a switch that succeeds after the page was closed
            // is still recorded for the next one.
            if (auto store = weakStore.lock()) store->set(isOn ? State::didEnable : State::didDisable);
        });
    });
}

// Reads in the background, then writes the store on the main queue; the view follows through the
// subscription.
void TrimViewController::updateState(bool overrideLoading) {
    QPointer<TrimViewController> self = this;
    auto read = environment_.getTrimStatus;
    auto systemManagerRuns = environment_.systemManagerRuns;
    auto after = environment_.mainAfter;
    std::weak_ptr<StateStore> weakStore = store_;
    environment_.background([read, systemManagerRuns, after, weakStore, overrideLoading] {
        // Stays in place when the reading throws, so a failure shows as loading with a usable
        // switch rather than as a guessed on or off.
        State next = State::notInitialized;
        try {
            // An environment without this function is treated as having systemd. When the test
            // says no, the daemon isn't asked at all.
            if (systemManagerRuns && !systemManagerRuns())
                next = State::isUnavailable;
            else
                next = read() ? State::isEnabled : State::isDisabled;
        } catch (const std::exception& error) {
            AppLogger::logError(error, {__FILE__, "updateState(overrideLoading:)", __LINE__});
        }
        after(0, [weakStore, overrideLoading, next] {
            auto store = weakStore.lock();
            if (!store) return;
            const State current = store->state();
            // Checked on delivery, not when the reading was requested, because the user may flip
            // the switch while the daemon is being asked.
            if (!overrideLoading && (current == State::isEnabling || current == State::isDisabling)) return;
            store->set(next);
        });
    });
}

void TrimViewController::showFailureAlert() {
    QPointer<TrimViewController> self = this;
    // The store still holds `isEnabling` or `isDisabling` from the failed attempt. Without the
    // override, `updateState` would drop the reading and the spinner would keep running.
    environment_.alert(this, [self] {
        // Show the real state again.
        if (self) self->updateState(true);
    });
}

// ---------------------------------------------------------------------------------------------------------------
// The intro

std::shared_ptr<TrimIntroProvider> TrimIntroProvider::make(std::function<void()> openTrim) {
    auto provider = std::make_shared<TrimIntroProvider>();
    // `actions` needs a weak handle to its own provider; a strong one would keep the object alive
    // forever. A provider not built by `make` has none, and its button does nothing.
    provider->self_ = provider;
    provider->openTrim_ = openTrim ? std::move(openTrim) : [] { Router::shared().push(SubRoute{SubRoute::Kind::trim, {}}); };
    provider->title = QString::fromStdString(L::trimTitle());
    provider->description = QString::fromStdString(L::trimDescription());
    const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
    provider->features = {{QString::fromStdString(L::trimIntroCertifiedDriver()),
                           platform::SymbolImage::image("internaldrive", {48, 48}, accent, 2),
                           QString::fromStdString(L::trimIntroCertifiedDescription())}};
    auto visualization = std::make_shared<VisualizationViewController>();
    visualization->setVisualization(VisualizationViewController::Visualization::blocks);
    provider->backgroundViewController = visualization;
    provider->backsTexts = true;  // the blocks' bright tiles would run through the grey description
    provider->artworkView =
        std::make_shared<IntroArtworkView>(IntroArtworkView::Kind::asset, QStringLiteral("bolt-mask"), QString::fromStdString(L::trimTitle()));
    return provider;
}

void TrimIntroProvider::viewWillAppear() {
    auto* visualization = dynamic_cast<VisualizationViewController*>(backgroundViewController.get());
    // Both ends must exist before they are tied together: the background has to be the blocks
    // controller, and the provider must already be attached to its page.
    if (!visualization || !introViewController) return;
    // The blocks lay the card's colour where it lies flat as they draw: the card paints only its corners.
    visualization->setCover(introViewController->textColumn(), 1 - IntroViewController::textCardOpacity,
                            IntroViewController::textCardRadius, [] { return IntroViewController::textCardFill(); });
    // The card may ask after the blocks are destroyed; the empty region then tells it that nothing
    // was drawn below.
    QPointer<VisualizationViewController> visual(visualization);
    introViewController->setTextCardDrawnBelow([visual](const PaintedPixels& painted) {
        return visual ? visual->coverDrawnBelow(painted) : QRegion();
    });
}

std::vector<IntroProvider::Action> TrimIntroProvider::actions() const {
    std::weak_ptr<TrimIntroProvider> weak = self_;
    return {{QString::fromStdString(L::trimIntroShow()), KorvelButtonView::Style::primary, [weak] {
                 auto self = weak.lock();
                 if (!self || !self->introViewController) return;
                 // Opening waits for the next event-loop turn, so the click handler finishes
                 // before navigation starts. With the intro page as context, Qt drops the call if
                 // that page is destroyed first. The timer holds its own copy of `openTrim_`.
                 QTimer::singleShot(0, self->introViewController.data(), self->openTrim_);
             }}};
}

// The page is returned without a parent, so the caller has to take ownership.
QWidget* makeTrimIntroPage() {
    auto* page = new IntroViewController;
    page->setAccessibleName(QString::fromStdString(L::trimTitle()));
    page->setIntroProvider(TrimIntroProvider::make());
    return page;
}

// The route isn't consulted. Each call builds a fresh, parentless page, yet all of them use the
// process-wide store.
QWidget* makeTrimPage(const SubRoute&) { return new TrimViewController; }

}  // namespace korvel
