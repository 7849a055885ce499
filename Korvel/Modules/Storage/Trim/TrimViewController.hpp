#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/PassthroughSubject.hpp"

namespace korvel {

struct SubRoute;
class TrimView;

/// The TRIM screen: shows whether the periodic TRIM of the drives (systemd's fstrim.timer, switched by the
/// daemon) is on and switches it. The switch is debounced by a second; the daemon is asked on a queue of the
/// page's own and its answers come back on the main queue. The state is shared by every TRIM page of the
/// process, so a page opened again first shows the last state until the daemon's reading replaces it.
class TrimViewController final : public QWidget {
public:
    /// `isUnavailable`: systemd does not run here, so its timer neither runs nor can be switched.
    enum class State { notInitialized, isEnabling, isDisabling, didEnable, didDisable, isEnabled, isDisabled, isUnavailable };
    static constexpr std::array<State, 8> allStates{State::notInitialized, State::isEnabling, State::isDisabling,
                                                    State::didEnable,      State::didDisable, State::isEnabled,
                                                    State::isDisabled,     State::isUnavailable};
    static std::string_view rawValue(State state);
    static std::optional<State> fromRawValue(std::string_view raw);

    /// What a state shows: the switch on, the spinner running, the switch usable, and the status text.
    static bool showsOn(State state);
    static bool isLoading(State state);
    static bool switchIsUsable(State state);
    static std::string statusMessage(State state);

    /// The process-wide state of the TRIM pages: written on the main thread only; every change (and only a
    /// change) is sent on `publisher`.
    class StateStore {
    public:
        static std::shared_ptr<StateStore> shared();
        State state() const { return state_; }
        void set(State state);
        const platform::PassthroughSubject<State>& publisher() const { return publisher_; }

    private:
        State state_ = State::notInitialized;
        platform::PassthroughSubject<State> publisher_;
    };

    /// What the page reaches outside itself; tests replace each part.
    struct Environment {
        /// Blocking daemon calls (they throw when the call fails): the TRIM state, and the switch, answering
        /// whether the daemon made the change.
        std::function<bool()> getTrimStatus;
        std::function<bool(bool isOn)> toggleTrim;
        /// Whether systemd runs this system (blocking: it looks at the file system). Without it fstrim.timer
        /// never fires, whatever `getTrimStatus` says of it.
        std::function<bool()> systemManagerRuns;
        /// Runs a daemon call off the GUI thread.
        std::function<void(std::function<void()>)> background;
        /// Runs work on the main queue after `seconds` (0: the next turn).
        std::function<void(double seconds, std::function<void()>)> mainAfter;
        /// Shows the failure alert over `parent`; `dismissed` runs once it is closed.
        std::function<void(QWidget* parent, std::function<void()> dismissed)> alert;

        /// The shared daemon client on the serial queue "TrimQueue", the Qt main queue and a window-modal
        /// warning.
        static Environment live();
    };

    /// The alert's informative text.
    static constexpr const char* failureMessage = "Unable to complete the process. Please try again or contact support.";

    explicit TrimViewController(Environment environment = Environment::live(),
                                std::shared_ptr<StateStore> store = StateStore::shared(), QWidget* parent = nullptr);
    ~TrimViewController() override;

    TrimView* trimView() const { return trimView_; }
    State state() const { return store_->state(); }

    /// The debounced switch value: logs, then asks the daemon to switch.
    void performTrimAction(bool isOn);
    /// Reads the status from the daemon; with `overrideLoading` false a switch under way is not overwritten.
    void updateState(bool overrideLoading);
    void toggleTrimVariable(bool isOn);
    /// Shows a state on the view, animated.
    void applyState(State state);

private:
    void switchStateChanged(bool isOn);
    void showFailureAlert();

    Environment environment_;
    std::shared_ptr<StateStore> store_;
    TrimView* trimView_;
    platform::AnyCancellable subscription_;
    std::uint64_t debounce_ = 0;
};

/// The TRIM tool's intro: what TRIM does on this system and one button to the TRIM screen.
class TrimIntroProvider final : public IntroProvider {
public:
    /// `openTrim` none: pushes the TRIM screen on the shared router.
    static std::shared_ptr<TrimIntroProvider> make(std::function<void()> openTrim = {});
    std::vector<Action> actions() const override;
    /// The blocks learn where the page's text card lies over them.
    void viewWillAppear() override;

private:
    std::weak_ptr<TrimIntroProvider> self_;
    std::function<void()> openTrim_;
};

/// The pages the shell builds: the intro for the main route, the TRIM screen for the sub-route.
QWidget* makeTrimIntroPage();
QWidget* makeTrimPage(const SubRoute& route);

}  // namespace korvel
