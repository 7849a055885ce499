/*
 * Runs the onboarding pager, its dots and the overlay that can present content over a host view.
 * Steps become pages in rebuild(), and each page gets a context whose primary action leads back to
 * performPrimaryAction(). That moves currentPage_ and animates offset_, whose changes call
 * layoutStrip() to slide the strip and show or hide pages. The dots animate their own position
 * over the same duration. OverlayPresentation is independent of the pager and takes its state from
 * whether its overlay widget exists.
 */
#include "BrenlowProduct/Onboarding/OnboardingView.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "Platform/UI/Animation/TimingFunction.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Views/Environment.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace brenlow {

namespace {

platform::ViewAnimation pageAnimation(double duration) {
    return platform::ViewAnimation::timingCurve(platform::TimingFunction::easeInEaseOut(), duration);
}

}  // namespace

bool isOnboardingPageCurrent(const QObject* view) {
    return platform::environment::value<OnboardingPageIsCurrentKey>(view);
}

// MARK: - Page indicator

OnboardingPageIndicator::OnboardingPageIndicator(QWidget* parent) : QWidget(parent), position_(0.0) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    position_.setOnChange([this] { update(); });
}

// A negative count becomes zero. The count is stored first because adjustSize() reads it through
// sizeHint().
void OnboardingPageIndicator::setCount(int count) {
    count_ = std::max(0, count);
    updateGeometry();
    adjustSize();
    update();
}

// Compares with the target, not the value shown now, so naming the same page again during a slide
// lets the slide run on instead of restarting it.
void OnboardingPageIndicator::setCurrent(int page, double duration) {
    if (position_.target() == page) return;
    position_.set(page, pageAnimation(duration));
}

// At position 0.25, dot 0 gets 0.75, dot 1 gets 0.25 and dot 2 gets 0. Between two neighbouring
// dots the shares add up to 1, which keeps the row's total width steady.
double OnboardingPageIndicator::emphasis(int index) const {
    // 1 for the current dot, 0 for the others, in between while the current page changes.
    return std::clamp(1 - std::abs(position_.value() - index), 0.0, 1.0);
}

// Each x adds up the present widths of the dots before it. At position 0.25, dot 0 is 6 + 10 *
// 0.75 = 13.5 wide, so dot 1 starts at 13.5 + 7 = 20.5 and is 8.5 wide.
QRectF OnboardingPageIndicator::dotRect(int index) const {
    double x = 0;
    for (int i = 0; i < index; ++i) x += dotWidth + (currentDotWidth - dotWidth) * emphasis(i) + spacing;
    const double width = dotWidth + (currentDotWidth - dotWidth) * emphasis(index);
    return {x, (height() - dotHeight) / 2, width, dotHeight};
}

double OnboardingPageIndicator::dotOpacity(int index) const { return 0.22 + (0.75 - 0.22) * emphasis(index); }

// One wide dot, the rest narrow, with gaps between them: three dots need 16 + 2 * 6 + 2 * 7 = 42.
// Zero is handled apart, as the formula would give 16 - 6 - 7 = 3.
QSize OnboardingPageIndicator::sizeHint() const {
    if (count_ == 0) return {0, static_cast<int>(dotHeight)};
    const double width = currentDotWidth + (count_ - 1) * dotWidth + (count_ - 1) * spacing;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(dotHeight)};
}

void OnboardingPageIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor label = platform::DynamicColor(platform::SystemColor::label).resolve();
    for (int i = 0; i < count_; ++i) {
        QColor fill = label;
        // Scales the label colour's own alpha, so a label that is already translucent stays in
        // proportion.
        fill.setAlphaF(static_cast<float>(label.alphaF() * dotOpacity(i)));
        const QRectF dot = dotRect(i);
        painter.fillPath(platform::roundedRectPath(dot, dotHeight / 2, platform::allCorners,
                                                   platform::CornerCurve::continuous),
                         fill);
    }
}

// MARK: - Pager

OnboardingView::OnboardingView(std::string appName, QIcon appIcon, std::vector<OnboardingStep> steps,
                               std::function<void()> onComplete, std::string completeButtonTitle,
                               OnboardingViewConfiguration configuration, QWidget* parent)
    : QWidget(parent),
      appName_(std::move(appName)),
      appIcon_(std::move(appIcon)),
      steps_(std::move(steps)),
      onComplete_(std::move(onComplete)),
      completeButtonTitle_(std::move(completeButtonTitle)),
      configuration_(std::move(configuration)),
      offset_(0.0) {
    // The size comes first because layoutStrip() reads it, and the strip and indicator must exist
    // before rebuild() or an offset change uses them.
    setFixedSize(configuration_.size.toSize());
    strip_ = new QWidget(this);
    indicator_ = new OnboardingPageIndicator(this);
    offset_.setOnChange([this] { layoutStrip(); });
    rebuild();
}

OnboardingView::~OnboardingView() = default;

void OnboardingView::setSteps(std::vector<OnboardingStep> steps) {
    steps_ = std::move(steps);
    rebuild();
}

void OnboardingView::setTexts(OnboardingTexts texts) {
    texts_ = std::move(texts);
    rebuild();
}

OnboardingPage* OnboardingView::page(int index) const {
    return index >= 0 && index < pageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

// isVisibleTo(this) ignores whether the pager itself is on screen, so the dots are reported even
// before the pager is shown.
OnboardingPageIndicator* OnboardingView::pageIndicator() const {
    return indicator_->isVisibleTo(this) ? indicator_ : nullptr;
}

OnboardingPageContext OnboardingView::contextFor(int index) const {
    OnboardingPageContext context;
    context.configuration = configuration_;
    context.appName = appName_;
    context.appIcon = appIcon_;
    context.completeButtonTitle = completeButtonTitle_;
    context.texts = texts_;
    // Counted from steps_, since pages_ is still being filled when rebuild() asks for a context.
    context.isLast = index == static_cast<int>(steps_.size()) - 1;
    // The action may be held longer than the pager lives; the QPointer then makes it do nothing.
    QPointer<OnboardingView> self(const_cast<OnboardingView*>(this));
    context.primaryAction = [self](bool isLast) {
        if (self) self->performPrimaryAction(isLast);
    };
    return context;
}

void OnboardingView::rebuild() {
    // Pages of the kind their step still has are kept and updated; the others are made again.
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const auto kind = steps_[i].kind();
        if (i < pages_.size() && pages_[i]->kind() != kind) {
            // Must come before the delete: Qt destroys a widget's children with it, and a hosted
            // view may still be shared by a step record.
            pages_[i]->releaseHostedViews();
            delete pages_[i];
            pages_[i] = OnboardingPage::make(kind, strip_);
        } else if (i >= pages_.size()) {
            pages_.push_back(OnboardingPage::make(kind, strip_));
        }
        pages_[i]->apply(steps_[i], contextFor(static_cast<int>(i)));
    }
    while (pages_.size() > steps_.size()) {
        pages_.back()->releaseHostedViews();
        delete pages_.back();
        pages_.pop_back();
    }
    // Stays at 0 with no pages, so currentPage_ does not go negative. Going from four pages to two
    // while on page 3 gives last = 1, and the offset is set to one width without a slide.
    const int last = std::max(0, pageCount() - 1);
    if (currentPage_ > last) {
        currentPage_ = last;
        offset_.set(currentPage_ * width(), std::nullopt);
    }
    const bool dots = configuration_.showsPageIndicator && pageCount() >= 2;
    indicator_->setVisible(dots);
    indicator_->setCount(dots ? pageCount() : 0);
    indicator_->setCurrent(currentPage_, 0);
    layoutStrip();
}

// Trusts the caller's isLast, which a page received with its latest context, and does not compare
// it with currentPage_.
void OnboardingView::performPrimaryAction(bool isLast) {
    if (isLast) {
        if (onComplete_) onComplete_();
        return;
    }
    if (currentPage_ + 1 >= pageCount()) return;  // never past the last page
    auto* before = page(currentPage_);
    // Focus and ring are read before the move, because hiding the old page can take the focus from
    // its button.
    const bool hadFocus = before && before->primaryButton()->hasFocus();
    const auto* ring = before ? platform::KeyboardFocusRing::of(before->primaryButton()) : nullptr;
    const bool fromKeyboard = ring && ring->isShown();

    ++currentPage_;
    const double duration = configuration_.pageAnimationDuration;
    offset_.set(currentPage_ * width(), pageAnimation(duration));
    indicator_->setCurrent(currentPage_, duration);
    // Needed besides the offset's own callback: the current-page flag depends on currentPage_,
    // which has already changed.
    layoutStrip();
    // Whoever went on with the button finds the next page's button under the same key.
    if (hadFocus) page(currentPage_)->primaryButton()->setFocus(fromKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void OnboardingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The offset is in pixels, so a new width makes the old value point between pages; it is set
    // again without animation.
    offset_.set(currentPage_ * width(), std::nullopt);
    layoutStrip();
}

void OnboardingView::layoutStrip() {
    const int w = width();
    const int h = height();
    const double offset = offset_.value();
    strip_->setGeometry(-qRound(offset), 0, w * std::max(1, pageCount()), h);
    for (int i = 0; i < pageCount(); ++i) {
        auto* p = pages_[static_cast<std::size_t>(i)];
        p->setGeometry(i * w, 0, w, h);
        // Pages wholly outside the frame are hidden, so Tab reaches only what can be seen.
        const double left = i * w - offset;
        // With width 480 and offset 120, page 0 spans -120 to 360 and page 1 starts at 360, so
        // both show, while page 2 at 840 is hidden. Settled at 480, page 0 ends exactly at 0 and
        // is hidden.
        p->setVisible(left < w && left + w > 0);
        const bool current = i == currentPage_;
        // Written only on a change, as this runs at every step of a slide.
        if (platform::environment::value<OnboardingPageIsCurrentKey>(p) != current) {
            platform::environment::set<OnboardingPageIsCurrentKey>(p, current);
        }
    }
    if (indicator_->isVisibleTo(this)) {
        const QSize size = indicator_->sizeHint();
        indicator_->setGeometry((w - size.width()) / 2,
                                h - qRound(configuration_.pageIndicatorBottomPadding) - size.height(), size.width(),
                                size.height());
        indicator_->raise();
    }
}

// MARK: - Overlay presentation

OverlayPresentation::OverlayPresentation(QWidget* host, std::function<QWidget*()> content)
    : QObject(host), host_(host), content_(std::move(content)) {}

// If the host has already destroyed the overlay, the QPointer is null and the delete does nothing.
OverlayPresentation::~OverlayPresentation() { delete overlay_.data(); }

// Deleting the overlay clears the QPointer, which alone makes isPresented() false, so no flag
// needs resetting. A repeated request, or a host that is gone, changes nothing.
void OverlayPresentation::setPresented(bool presented) {
    if (presented == isPresented() || !host_) return;
    if (!presented) {
        delete overlay_.data();
        return;
    }
    QWidget* content = content_ ? content_() : nullptr;
    // Without content no overlay is made, so isPresented() stays false and a later call tries the
    // builder again.
    if (!content) return;
    QPointer<OverlayPresentation> self(this);
    overlay_ = new OverlayView(content, false, [self] {
        if (self) self->setPresented(false);
    }, host_);
    overlay_->setGeometry(host_->rect());
    overlay_->show();
    overlay_->raise();
}

}  // namespace brenlow
