#include "Korvel/New/FirstFrame.hpp"

#include <cstdint>
#include <limits>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Platform/UI/Session/DisplayConnection.hpp"

namespace korvel {

namespace {

// One per window, its child: holds the waiting work until the window's first paint, then stays as the record that
// the frame is done.
class FirstFrameWatcher final : public QObject {
public:
    explicit FirstFrameWatcher(QWidget* window) : QObject(window) {
        setObjectName(QStringLiteral("korvel.firstFrameWatcher"));
        window->installEventFilter(this);
    }

    ~FirstFrameWatcher() override {
        // The window went before its first frame: its work still runs.
        if (!done_)
            for (auto& work : waiting_) QTimer::singleShot(0, [work = std::move(work)] { work(); });
    }

    bool done() const { return done_; }

    void add(std::function<void()> work, std::chrono::milliseconds latest) {
        waiting_.push_back(std::move(work));
        QPointer<FirstFrameWatcher> self(this);
        QTimer::singleShot(latest, this, [self] {
            if (self) self->release();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && (event->type() == QEvent::Paint || event->type() == QEvent::Hide)) {
            // The paint is still being drawn and flushed: the work runs on the next turn, after it.
            QPointer<FirstFrameWatcher> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self) self->release();
            });
        }
        return false;
    }

private:
    void release() {
        if (done_) return;
        done_ = true;
        parent()->removeEventFilter(this);
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& work : waiting) work();
    }

    std::vector<std::function<void()>> waiting_;
    bool done_ = false;
};

// Posted events are delivered by priority, but a round of them delivers only those queued before it began: what
// they queue goes to the next round. Posted below every priority the program and Qt use, and once more from its
// own round, the work comes after the round that follows the first frame's work (the page built from what was
// heard meanwhile, posted by that work) and after the next (the repaint the build asked for, at
// Qt::LowEventPriority). Work handed to the GUI thread while those rounds ran (figures that came from another
// thread during the repaint, and the build and repaint they ask for in turn) comes first as well: the work waits
// a round more while the round before it delivered any, up to `extraRoundsAtMost` rounds.
constexpr int lastOfAllPriority = std::numeric_limits<int>::min() / 2;
constexpr int roundsBehind = 2;
constexpr int extraRoundsAtMost = 16;

class QueuedLastEvent final : public QEvent {
public:
    QueuedLastEvent(std::function<void()> work, int rounds, int extraRounds, std::uint64_t handedAtPost)
        : QEvent(type()), work_(std::move(work)), rounds_(rounds), extraRounds_(extraRounds),
          handedAtPost_(handedAtPost) {}
    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    std::function<void()> take() { return std::move(work_); }
    int rounds() const { return rounds_; }
    int extraRounds() const { return extraRounds_; }
    std::uint64_t handedAtPost() const { return handedAtPost_; }

private:
    std::function<void()> work_;
    int rounds_;
    int extraRounds_;
    std::uint64_t handedAtPost_;
};

class QueuedLastRunner final : public QObject {
public:
    static QueuedLastRunner& shared() {
        static auto* runner = new QueuedLastRunner;
        return *runner;
    }
    void post(std::function<void()> work, int rounds, int extraRounds = 0) {
        // Work handed to the GUI thread is counted only while some of this waits.
        if (waiting_++ == 0) QCoreApplication::instance()->installEventFilter(this);
        QCoreApplication::postEvent(this, new QueuedLastEvent(std::move(work), rounds, extraRounds, handed_),
                                    lastOfAllPriority);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != this && isHandedWork(event->type())) ++handed_;
        return false;
    }

    bool event(QEvent* event) override {
        if (event->type() != QueuedLastEvent::type()) return QObject::event(event);
        if (--waiting_ == 0) QCoreApplication::instance()->removeEventFilter(this);
        auto* queued = static_cast<QueuedLastEvent*>(event);
        auto work = queued->take();
        if (queued->rounds() > 1) {
            post(std::move(work), queued->rounds() - 1, queued->extraRounds());
            return true;
        }
        if (queued->handedAtPost() != handed_ && queued->extraRounds() < extraRoundsAtMost) {
            post(std::move(work), 1, queued->extraRounds() + 1);
            return true;
        }
        // The frames drawn meanwhile wait in the display connection until the loop next waits: out first.
        platform::session::sendQueuedToDisplay();
        if (work) work();
        return true;
    }

private:
    // Queued calls and zero timers (the main queue's work, a page's build), timers, layouts and repaints.
    static bool isHandedWork(QEvent::Type type) {
        return type == QEvent::MetaCall || type == QEvent::Timer || type == QEvent::UpdateRequest ||
               type == QEvent::LayoutRequest || (type >= QEvent::User && type != QueuedLastEvent::type());
    }

    int waiting_ = 0;
    std::uint64_t handed_ = 0;
};

}  // namespace

void afterFirstFrameAndWhatItQueued(QWidget* window, std::function<void()> work, std::chrono::milliseconds latest) {
    if (!work) return;
    afterFirstFrame(
        window, [work = std::move(work)]() mutable { QueuedLastRunner::shared().post(std::move(work), roundsBehind); }, latest);
}

void afterFirstFrame(QWidget* window, std::function<void()> work, std::chrono::milliseconds latest) {
    if (!work) return;
    auto* watcher = window ? window->findChild<FirstFrameWatcher*>(QStringLiteral("korvel.firstFrameWatcher"),
                                                                   Qt::FindDirectChildrenOnly)
                           : nullptr;
    if (window && window->isVisible() && !(watcher && watcher->done())) {
        if (!watcher) watcher = new FirstFrameWatcher(window);
        watcher->add(std::move(work), latest);
        return;
    }
    QTimer::singleShot(0, [work = std::move(work)] { work(); });
}

}  // namespace korvel
