#pragma once

#include <cstdint>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Views/PresentationAnimators.hpp"

namespace korvel {

/// Fades a presented view in over its container and out again, removing it at the end of the fade-out. Every
/// presentation and dismissal of a view renews that view's token, and a fade-out removes the view only while
/// its own token is still the view's latest: a view presented again before its fade-out ended stays, and one
/// animator can fade one view out while it fades another in (an overlay replaced by the next). The fades are
/// platform::ViewFade's. The removal happens only while the animator lives (the owner keeps it as long as it
/// presents with it): a fade-out that ends after the animator is gone leaves the view where it is, at opacity 0
/// and hidden. Main thread only.
class FadePresentationAnimator : public PresentationAnimator {
public:
    enum class Placement { fill, centreAtOwnSize };
    ~FadePresentationAnimator() override;
    void animatePresentation(QWidget* presented, QWidget* container) override;
    void animateDismissal(QWidget* presented, QWidget* container) override;
    /// The latest token of any view (0 before any presentation or dismissal).
    std::uint64_t token() const;
    /// The presented view's current opacity (1 for a view this animator has not faded).
    static double opacity(const QWidget* view);

    struct State;

protected:
    FadePresentationAnimator(Placement placement, double fadeIn, double fadeOut);

private:
    std::shared_ptr<State> state_;
};

/// Covers the whole container, fading in and out over 0.4 s.
class FadeAnimator final : public FadePresentationAnimator {
public:
    static constexpr double fadeInDuration = 0.4;
    static constexpr double fadeOutDuration = 0.4;
    FadeAnimator() : FadePresentationAnimator(Placement::fill, fadeInDuration, fadeOutDuration) {}
};

/// Centred in the container at the size the view had when it was added, fading in over 0.15 s and out over 0.2 s.
class OverlayAnimator final : public FadePresentationAnimator {
public:
    static constexpr double fadeInDuration = 0.15;
    static constexpr double fadeOutDuration = 0.2;
    OverlayAnimator() : FadePresentationAnimator(Placement::centreAtOwnSize, fadeInDuration, fadeOutDuration) {}
};

}  // namespace korvel
