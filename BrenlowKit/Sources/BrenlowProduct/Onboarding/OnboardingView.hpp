#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "BrenlowProduct/Onboarding/OnboardingPages.hpp"
#include "BrenlowProduct/Onboarding/OnboardingStep.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace brenlow {



/// Whether the page a view sits in is the pager's current one; true outside any pager.
struct OnboardingPageIsCurrentKey {
    using Value = bool;
    static Value defaultValue() { return true; }
};
bool isOnboardingPageCurrent(const QObject* view);

/// The dots under the pager: one per step, the current one wide and strong. They follow the current page with
/// an ease-in-out over the pager's page duration and take no clicks.
class OnboardingPageIndicator final : public QWidget {
public:
    static constexpr double dotHeight = 6;
    static constexpr double dotWidth = 6;
    static constexpr double currentDotWidth = 16;
    static constexpr double spacing = 7;

    explicit OnboardingPageIndicator(QWidget* parent = nullptr);
    void setCount(int count);
    int count() const { return count_; }
    void setCurrent(int page, double duration);
    /// The dot of `index` as shown now, in the indicator's coordinates, and its opacity.
    QRectF dotRect(int index) const;
    double dotOpacity(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double emphasis(int index) const;

    int count_ = 0;
    platform::AnimatedValue<double> position_;
};

/// A multi-page onboarding of fixed size: one page per step laid side by side in a strip, the current one in
/// the frame. The primary button of a page moves on to the next page (sliding the strip over the configured
/// duration); on the last page it calls `onComplete` (again at every press; hiding the pager is the host's
/// business). There is no other way between the pages. Dots show the pages when the configuration asks for
/// them and there are at least two steps.
class OnboardingView final : public QWidget {
public:
    OnboardingView(std::string appName, QIcon appIcon, std::vector<OnboardingStep> steps,
                   std::function<void()> onComplete, std::string completeButtonTitle,
                   OnboardingViewConfiguration configuration = OnboardingViewConfiguration::standard(),
                   QWidget* parent = nullptr);
    ~OnboardingView() override;

    /// New step values from the host (enabled states, messages, titles). Pages of the same kind are updated in
    /// place; the current page stays unless the list became shorter.
    void setSteps(std::vector<OnboardingStep> steps);
    /// The fixed texts of the pages (English unless the host gives its own).
    void setTexts(OnboardingTexts texts);

    int currentPage() const { return currentPage_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    OnboardingPage* page(int index) const;
    const OnboardingViewConfiguration& configuration() const { return configuration_; }
    /// None when the dots are not shown.
    OnboardingPageIndicator* pageIndicator() const;
    /// The strip's horizontal offset as shown now (minus the current page times the width, once settled).
    double stripOffset() const { return -offset_.value(); }

    /// What a page's primary button does.
    void performPrimaryAction(bool isLast);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void layoutStrip();
    OnboardingPageContext contextFor(int index) const;

    std::string appName_;
    QIcon appIcon_;
    std::vector<OnboardingStep> steps_;
    std::function<void()> onComplete_;
    std::string completeButtonTitle_;
    OnboardingViewConfiguration configuration_;
    OnboardingTexts texts_;
    int currentPage_ = 0;
    QWidget* strip_;
    std::vector<OnboardingPage*> pages_;
    OnboardingPageIndicator* indicator_;
    platform::AnimatedValue<double> offset_;
};

/// Shows content over a view while it is presented: in the overlay card without a close button, dimming the view
/// and taking its input; it can only be taken away by the host (setPresented(false), typically from the pager's
/// completion). The card springs in when shown.
class OverlayPresentation final : public QObject {
public:
    /// `content` builds what is shown, each time the overlay is presented.
    OverlayPresentation(QWidget* host, std::function<QWidget*()> content);
    ~OverlayPresentation() override;

    bool isPresented() const { return overlay_ != nullptr; }
    void setPresented(bool presented);
    OverlayView* overlay() const { return overlay_; }

private:
    QPointer<QWidget> host_;
    std::function<QWidget*()> content_;
    QPointer<OverlayView> overlay_;
};

}  // namespace brenlow
