/*
 * Turns the daemon's status and recovery flag into a decision to queue or withdraw the onboarding
 * sheet. Each new pair is posted to the GUI thread, where it cancels the wait in progress and may
 * start another. A wait that runs out leads to a blocking status check in the background, and the
 * sheet is queued only if the daemon still needs the user after it.
 */
#include "Korvel/New/Coordinator/OnboardingCoordinator.hpp"

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/Publishers/CombineLatest.hpp"

namespace korvel {

namespace AppLogger = brenlow::AppLogger;

namespace {

bool needsUser(DaemonStatus s) {
    return s == DaemonStatus::notRegistered || s == DaemonStatus::insecure || s == DaemonStatus::requiresApproval ||
           s == DaemonStatus::notFound;
}

}  // namespace

OnboardingCoordinator::OnboardingCoordinator(brenlow::SheetCoordinator& sheets, Daemon daemon, ShellScheduler scheduler)
    : sheets_(sheets), daemon_(std::move(daemon)), scheduler_(std::move(scheduler)) {}

OnboardingCoordinator::~OnboardingCoordinator() {
    lifetime_.end();
    subscription_.cancel();
}

void OnboardingCoordinator::start() {
    const platform::Lifetime::Watch alive = lifetime_.watch();
    // Nothing arrives until both publishers have given a value. Repeats are dropped because every
    // delivery restarts the wait in handle.
    subscription_ = platform::combineLatest(daemon_.status.removeDuplicates(), daemon_.isRecovering.removeDuplicates())
                        .sink([this, alive, post = scheduler_.post](const std::tuple<DaemonStatus, bool>& pair) {
                            post([this, alive, pair] {
                                if (alive) handle(std::get<0>(pair), std::get<1>(pair));
                            });
                        });
}

// A pair that arrives 1 s into the wait moves the generation from, say, 4 to 5; the timer still
// carrying 4 then does nothing when it fires.
void OnboardingCoordinator::handle(DaemonStatus status, bool isRecovering) {
    ++generation_;  // cancels a running verification
    verifying_ = false;
    if (needsUser(status)) {
        // No wait is started here: the end of recovery changes the flag, which brings a new pair
        // and another call.
        if (isRecovering) {
            AppLogger::info("Deferring daemon onboarding while daemon recovery is running");
            return;
        }
        verifying_ = true;
        const auto generation = generation_;
        const platform::Lifetime::Watch alive = lifetime_.watch();
        scheduler_.after(verificationDelay, [this, alive, generation] {
            if (alive && generation == generation_) verify(generation);
        });
        return;
    }
    if (status == DaemonStatus::connected) {
        const auto first = sheets_.navigator->first();
        // The sheet on screen closes itself once it has shown that all is done; only a waiting one is withdrawn.
        if (!(first && *first == brenlow::AnyRoute(OnboardingRoute::daemon)))
            sheets_.dismiss(brenlow::AnyRoute(OnboardingRoute::daemon));
    }
}

void OnboardingCoordinator::verify(std::uint64_t generation) {
    const platform::Lifetime::Watch alive = lifetime_.watch();
    // Only a copy of the update function goes to the worker, so it does not touch this, which may
    // be gone by then.
    scheduler_.background([update = daemon_.updateStatus] { update(); },
                          [this, alive, generation] {
                              if (!alive || generation != generation_) return;
                              verifying_ = false;
                              // Asked afresh, since the check may have changed the status before
                              // its new pair has reached handle.
                              if (daemon_.currentlyRecovering()) return;
                              if (!needsUser(daemon_.currentStatus())) return;
                              AppLogger::info("Enqueueing Daemon onboarding sheet");
                              sheets_.show(brenlow::AnyRoute(OnboardingRoute::daemon));
                          });
}

}  // namespace korvel
