#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

namespace korvel {

/// How a presented view comes onto and leaves a presenting view (the container). The animator places the
/// presented view in the container and moves it; it never deletes it: at the end of a dismissal the view is
/// hidden and taken out of the container, and belongs to whoever owns it. Main thread only.
class PresentationAnimator {
public:
    virtual ~PresentationAnimator() = default;
    virtual void animatePresentation(QWidget* presented, QWidget* container) = 0;
    virtual void animateDismissal(QWidget* presented, QWidget* container) = 0;
};

/// Raises the presented view from the container's bottom edge, horizontally centred at its own size (0.15 s),
/// and lowers it out again (0.2 s), both ease-in-ease-out. While presented it stays at the bottom centre when
/// the container is resized. A dismissal ends only if it is still the latest presentation or dismissal: a view
/// presented again while it was leaving stays.
class SheetAnimator final : public PresentationAnimator {
public:
    SheetAnimator();
    ~SheetAnimator() override;
    void animatePresentation(QWidget* presented, QWidget* container) override;
    void animateDismissal(QWidget* presented, QWidget* container) override;
    /// Whether the animator holds a placement (presented, or dismissing and not yet ended).
    bool holdsPlacement() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

/// Lays the presented view over the whole container, coming in from above the top edge and leaving upwards
/// (0.4 s each, ease-in-ease-out). Dismissing a view it did not present first pins it over the container.
class SlideUpAnimator final : public PresentationAnimator {
public:
    SlideUpAnimator();
    ~SlideUpAnimator() override;
    void animatePresentation(QWidget* presented, QWidget* container) override;
    void animateDismissal(QWidget* presented, QWidget* container) override;
    bool holdsPlacement() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

/// Moves nothing: runs its creator's completion on presentation and on dismissal alike.
class SimplePresentationAnimator final : public PresentationAnimator {
public:
    explicit SimplePresentationAnimator(std::function<void()> completion) : completion_(std::move(completion)) {}
    void animatePresentation(QWidget*, QWidget*) override {
        if (completion_) completion_();
    }
    void animateDismissal(QWidget*, QWidget*) override {
        if (completion_) completion_();
    }

private:
    std::function<void()> completion_;
};

}  // namespace korvel
