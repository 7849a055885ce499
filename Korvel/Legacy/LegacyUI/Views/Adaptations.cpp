#include "Korvel/Legacy/LegacyUI/Views/Adaptations.hpp"

#include <cmath>
#include <functional>

#include <QFontMetrics>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"

namespace korvel {

// ---- scroll views ------------------------------------------------------------------------------------------------

DisablableScrollView::DisablableScrollView(QWidget* parent) : QScrollArea(parent) {}

void DisablableScrollView::wheelEvent(QWheelEvent* event) {
    if (scrollEnabled_) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Ignored events travel on to the parent widget, which scrolls instead.
    event->ignore();
}

AnimatingScrollView::AnimatingScrollView(QWidget* parent) : DisablableScrollView(parent) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setWidgetResizable(true);
    x_.setOnChange([this] { applyScroll(); });
    y_.setOnChange([this] { applyScroll(); });
}

void AnimatingScrollView::animateScroll(QPoint point, double seconds) {
    x_.set(horizontalScrollBar()->value(), std::nullopt);
    y_.set(verticalScrollBar()->value(), std::nullopt);
    const auto animation = platform::ViewAnimation::easeInOut(seconds);
    x_.set(point.x(), animation);
    y_.set(point.y(), animation);
}

void AnimatingScrollView::applyScroll() {
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(x_.value())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(y_.value())));
}

// ---- tab, split and outline views --------------------------------------------------------------------------------

ContentTabView::ContentTabView(QWidget* parent) : QTabWidget(parent) {
    tabBar()->hide();
    setDocumentMode(true);
}

DividerlessSplitView::DividerlessSplitView(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    setHandleWidth(0);
}

DisclosurelessOutlineView::DisclosurelessOutlineView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
}

void DisclosurelessOutlineView::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

// ---- hugging text fields -----------------------------------------------------------------------------------------

RSDimensionHuggingTextField::RSDimensionHuggingTextField(Dimension dimension, QWidget* parent)
    : QLabel(parent), dimension_(dimension) {
    setTextFormat(Qt::PlainText);
    setWordWrap(dimension == Dimension::vertical);
    setSizePolicy(dimension == Dimension::vertical ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed)
                                                   : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred));
}

void RSDimensionHuggingTextField::setText(const QString& text) {
    QLabel::setText(text);
    updateGeometry();
}

QSize RSDimensionHuggingTextField::intrinsicContentSize() const {
    const QMargins margins = contentsMargins();
    if (dimension_ == Dimension::vertical) {
        const int inner = std::max(1, width() - margins.left() - margins.right());
        const QFontMetrics metrics(font());
        const QRect used = metrics.boundingRect(QRect(0, 0, inner, 1 << 24), Qt::TextWordWrap | int(alignment()), text());
        return {-1, used.height() + margins.top() + margins.bottom()};
    }
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + margins.left() + margins.right(), -1};
}

QSize RSDimensionHuggingTextField::sizeHint() const {
    const QSize intrinsic = intrinsicContentSize();
    const QSize base = QLabel::sizeHint();
    return {intrinsic.width() < 0 ? base.width() : intrinsic.width(), intrinsic.height() < 0 ? base.height() : intrinsic.height()};
}

QSize RSDimensionHuggingTextField::minimumSizeHint() const {
    const QSize intrinsic = intrinsicContentSize();
    return {intrinsic.width() < 0 ? 0 : intrinsic.width(), intrinsic.height() < 0 ? 0 : intrinsic.height()};
}

// ---- vibrancy ----------------------------------------------------------------------------------------------------

VibrancyToggle& VibrancyToggle::shared() {
    static VibrancyToggle toggle;
    return toggle;
}

void VibrancyToggle::post(const std::optional<QVariantMap>& userInfo) { emit toggled(enablesVibrancy(userInfo)); }

bool VibrancyToggle::enablesVibrancy(const std::optional<QVariantMap>& userInfo) {
    if (!userInfo) return false;
    const auto found = userInfo->constFind(QStringLiteral("enableVibrancy"));
    if (found == userInfo->constEnd() || found->typeId() != QMetaType::Bool) return false;
    return found->toBool();
}

VibrantImageView::VibrantImageView(QWidget* parent) : QLabel(parent) {
    connect(&VibrancyToggle::shared(), &VibrancyToggle::toggled, this, [this](bool enable) {
        vibrant_ = enable;
        update();
    });
}

VibrantTextField::VibrantTextField(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    connect(&VibrancyToggle::shared(), &VibrancyToggle::toggled, this, [this](bool enable) {
        vibrant_ = enable;
        update();
    });
}

// ---- navigation header -------------------------------------------------------------------------------------------

std::size_t NavigationHeaderWrappingView::Model::hashValue() const {
    return std::hash<const void*>()(view.data()) ^ (qHash(title) << 1);
}

NavigationHeaderWrappingView::NavigationHeaderWrappingView(QWidget* parent)
    : QWidget(parent), titleView_(new NavigationTitleView(this)), contentView_(new QWidget(this)),
      contentLayout_(new QVBoxLayout(contentView_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    titleView_->setFixedHeight(static_cast<int>(NavigationTitleView::staticHeight));
    layout->addWidget(titleView_);
    layout->addWidget(contentView_, 1);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(0);
}

void NavigationHeaderWrappingView::setup(const Model& model) {
    for (QWidget* old : contentView_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (old == model.view) continue;
        contentLayout_->removeWidget(old);
        delete old;
    }
    if (model.view && model.view->parentWidget() != contentView_) {
        contentLayout_->addWidget(model.view);
        model.view->show();
    }
    titleView_->titleLabel()->setText(model.title);
}

}  // namespace korvel
