/*
 * Runs deferred work from Qt's event loop or from a clock that is moved by hand. Both file the
 * work under a fresh token, and both remove it from their map before running it, so that the work
 * may itself schedule or cancel.
 */
#include "KorvelUI/Editor/EditorScheduler.hpp"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace korvel {
namespace {

class QtEditorScheduler final : public EditorScheduler {
public:
    Token schedule(double seconds, std::function<void()> work) override {
        const Token token = next_++;
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [this, token, timer, work = std::move(work)] {
            timers_.erase(token);
            // Deferred because the timer is still emitting its signal: deleting it here would
            // destroy this lambda, and `work` with it, before the call below.
            timer->deleteLater();
            work();
        });
        timers_[token] = timer;
        // Rounded to whole milliseconds, with negative delays taken as 0: 0.25 s gives 250 and
        // 0.0004 s gives 0.
        timer->start(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000)));
        return token;
    }
    void cancel(Token token) override {
        auto found = timers_.find(token);
        if (found == timers_.end()) return;
        found->second->stop();
        found->second->deleteLater();
        timers_.erase(found);
    }

private:
    std::map<Token, QTimer*> timers_;
    Token next_ = 1;
};

}  // namespace

std::shared_ptr<EditorScheduler> EditorScheduler::qt() {
    static auto scheduler = std::make_shared<QtEditorScheduler>();
    return scheduler;
}

EditorScheduler::Token ManualEditorScheduler::schedule(double seconds, std::function<void()> work) {
    const Token token = next_++;
    work_[token] = Item{now_ + std::max(0.0, seconds), std::move(work)};
    return token;
}

void ManualEditorScheduler::cancel(Token token) { work_.erase(token); }

void ManualEditorScheduler::advance(double seconds) {
    const double target = now_ + std::max(0.0, seconds);
    for (;;) {
        auto due = work_.end();
        // Takes the earliest deadline; on a tie the lower token stays, so work runs in the order
        // it was scheduled. The small tolerance absorbs rounding, as in 0.1 + 0.2 against 0.3.
        for (auto it = work_.begin(); it != work_.end(); ++it)
            if (it->second.deadline <= target + 1e-9 && (due == work_.end() || it->second.deadline < due->second.deadline))
                due = it;
        if (due == work_.end()) break;
        // The clock stands at the deadline while the work runs. During advance(1) from 0, work due
        // at 0.4 that schedules more after 0.5 s sees that run too, at 0.9.
        now_ = std::max(now_, due->second.deadline);
        auto work = std::move(due->second.work);
        work_.erase(due);
        work();
    }
    now_ = target;
}

}  // namespace korvel
