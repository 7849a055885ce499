#include "Korvel/New/FirstFrame.hpp"

#include <vector>

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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

}  // namespace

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
