/*
 * Moves presented views over a container by animating one number, the offset of an edge. An
 * animator's placement state calls its apply function when the offset changes, and the resize
 * watcher calls the same function, so animation and container resizes place the view by one
 * formula. Presenting and dismissing both renew a token before they touch the offset, and a
 * dismissal's completion checks it before taking the view out and releasing the placement. The
 * state holds only guarded pointers to the widgets and owns neither.
 */
#include "Korvel/Legacy/LegacyUI/Views/PresentationAnimators.hpp"

#include <cmath>
#include <cstdint>

#include <QEvent>
#include <QObject>

#include "Platform/UI/Views/AnimatedValue.hpp"

namespace korvel {

namespace {

constexpr double sheetPresentationDuration = 0.15;
constexpr double sheetDismissalDuration = 0.2;
constexpr double slideDuration = 0.4;

// Re-places the presented view when its container changes size, as the constraints of a placement would.
class ResizeWatcher final : public QObject {
public:
    explicit ResizeWatcher(std::function<void()> onResize) : onResize_(std::move(onResize)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && onResize_) onResize_();
        return false;
    }

private:
    std::function<void()> onResize_;
};

void addFrontMost(QWidget* presented, QWidget* container) {
    // setParent hides the widget, so show must come after it. A view already in the container
    // skips it and is only shown and raised.
    if (presented->parentWidget() != container) presented->setParent(container);
    presented->show();
    presented->raise();
}

void removeFromContainer(QWidget* presented) {
    presented->hide();
    // Without a parent the view is no longer deleted along with the container, so its owner must
    // do that.
    presented->setParent(nullptr);
}

}  // namespace

// The placement an animator holds: which view in which container, and the animated offset of its edge.
struct PlacementState {
    QPointer<QWidget> presented;
    QPointer<QWidget> container;
    std::unique_ptr<ResizeWatcher> watcher;
    platform::AnimatedValue<double> offset;
    std::uint64_t token = 0;  // renewed by every presentation and dismissal
    bool placed = false;
    std::function<void()> apply;

    void watch(QWidget* newContainer) {
        // Presenting again in the same container keeps the installed filter. For a different one
        // the filter moves over, so only resizes of the current container re-place the view.
        if (container == newContainer && watcher) return;
        if (container && watcher) container->removeEventFilter(watcher.get());
        container = newContainer;
        watcher = std::make_unique<ResizeWatcher>([this] {
            if (apply) apply();
        });
        container->installEventFilter(watcher.get());
    }
    void release() {
        if (container && watcher) container->removeEventFilter(watcher.get());
        watcher.reset();
        // From here on apply ignores offset changes and no longer moves the view.
        placed = false;
    }
    ~PlacementState() { release(); }
};

struct SheetAnimator::State : PlacementState {};
struct SlideUpAnimator::State : PlacementState {};

SheetAnimator::SheetAnimator() : state_(std::make_shared<State>()) {
    // apply is stored inside the state it uses, so a strong pointer here would form a cycle and
    // the state would never be freed.
    std::weak_ptr<State> weak = state_;
    auto apply = [weak] {
        const auto state = weak.lock();
        if (!state || !state->presented || !state->container || !state->placed) return;
        const QSize size = state->presented->size();
        const QSize outer = state->container->size();
        // Bottom edge at the container's bottom plus the offset, centred horizontally.
        const int y = outer.height() - size.height() + static_cast<int>(std::lround(state->offset.value()));
        // In an 800 by 600 container a 300 by 200 sheet gets x 250; offset 200 puts y at 600, just
        // out of sight, and offset 0 puts it at 400.
        state->presented->move((outer.width() - size.width()) / 2, y);
    };
    state_->apply = apply;
    state_->offset.setOnChange(apply);
}

SheetAnimator::~SheetAnimator() = default;

bool SheetAnimator::holdsPlacement() const { return state_->placed; }

void SheetAnimator::animatePresentation(QWidget* presented, QWidget* container) {
    auto& s = *state_;
    ++s.token;
    s.presented = presented;
    s.watch(container);
    // Must be set before the offset changes, since apply returns early while nothing is placed.
    s.placed = true;
    addFrontMost(presented, container);
    // Start wholly below the bottom edge, then rise.
    s.offset.set(presented->height(), std::nullopt);
    s.offset.set(0.0, platform::ViewAnimation::easeInOut(sheetPresentationDuration));
}

void SheetAnimator::animateDismissal(QWidget* presented, QWidget* container) {
    auto& s = *state_;
    const auto token = ++s.token;
    // A view this animator does not hold is taken to stand at its resting place, offset 0. One it
    // does hold keeps its current offset, so a dismissal during the rise is not reset to the top
    // first.
    if (!s.placed || s.presented != presented) {
        s.presented = presented;
        s.watch(container);
        s.placed = true;
        s.offset.set(0.0, std::nullopt);
    }
    std::weak_ptr<State> weak = state_;
    QPointer<QWidget> view = presented;
    s.offset.set(presented->height(), platform::ViewAnimation::easeInOut(sheetDismissalDuration), [weak, token, view] {
        const auto state = weak.lock();
        // If a dismissal took token 4 and a new presentation made it 5, this completion leaves the
        // view in place.
        if (!state || state->token != token || !view) return;
        removeFromContainer(view);
        state->release();
    });
}

SlideUpAnimator::SlideUpAnimator() : state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
    auto apply = [weak] {
        const auto state = weak.lock();
        if (!state || !state->presented || !state->container || !state->placed) return;
        const QSize outer = state->container->size();
        state->presented->setGeometry(0, static_cast<int>(std::lround(state->offset.value())), outer.width(),
                                      outer.height());
    };
    state_->apply = apply;
    state_->offset.setOnChange(apply);
}

SlideUpAnimator::~SlideUpAnimator() = default;

bool SlideUpAnimator::holdsPlacement() const { return state_->placed; }

void SlideUpAnimator::animatePresentation(QWidget* presented, QWidget* container) {
    auto& s = *state_;
    ++s.token;
    s.presented = presented;
    s.watch(container);
    s.placed = true;
    addFrontMost(presented, container);
    // The container's height is used because the view's own may differ until apply sizes it: in a
    // container 600 high the view starts at -600 and comes down to 0.
    s.offset.set(-container->height(), std::nullopt);
    s.offset.set(0.0, platform::ViewAnimation::easeInOut(slideDuration));
}

void SlideUpAnimator::animateDismissal(QWidget* presented, QWidget* container) {
    auto& s = *state_;
    const auto token = ++s.token;
    if (!s.placed || s.presented != presented) {
        // Not ours: pin it over the container first.
        s.presented = presented;
        s.watch(container);
        s.placed = true;
        // Unlike the sheet, a view not held yet is also moved into the container and raised, so
        // that it covers the container before it leaves.
        addFrontMost(presented, container);
        s.offset.set(0.0, std::nullopt);
    }
    std::weak_ptr<State> weak = state_;
    QPointer<QWidget> view = presented;
    s.offset.set(-presented->height(), platform::ViewAnimation::easeInOut(slideDuration), [weak, token, view] {
        const auto state = weak.lock();
        if (!state || state->token != token || !view) return;
        removeFromContainer(view);
        state->release();
    });
}

}  // namespace korvel
