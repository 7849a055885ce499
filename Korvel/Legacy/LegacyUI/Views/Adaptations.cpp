/*
 * Adapts Qt widgets for the pages, above all a scroll area that lays out one document widget
 * itself. Its layoutDocument sizes the document, sets the scroll ranges and places it, and runs
 * again when the view or the document is resized or a layout asks for it. The scroll bars' values
 * are the only record of the offset; the document's position is derived from them, and the
 * animating subclass scrolls by writing to them. The remaining widgets are small: labels that
 * report their size in one dimension, views following one shared vibrancy signal, and a title
 * above exchangeable content.
 */
#include "Korvel/Legacy/LegacyUI/Views/Adaptations.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QFontMetrics>
#include <QLayout>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"

namespace korvel {

// ---- scroll views ------------------------------------------------------------------------------------------------

namespace {

// The smallest size a document widget takes: an explicit minimum, else what its size policy lets it shrink to.
QSize documentMinimum(const QWidget& widget) {
    const QSize minimum = widget.minimumSize(), hint = widget.sizeHint(), minimumHint = widget.minimumSizeHint();
    const QSizePolicy policy = widget.sizePolicy();
    // Works on one dimension. With a hint of 120 and a minimum hint of 40, a Fixed policy gives
    // 120 and Preferred gives 40, while an explicit minimum of 200 wins over both.
    const auto pick = [](int explicitMinimum, int hintValue, int minimumHintValue, QSizePolicy::Policy p) {
        if (explicitMinimum > 0) return explicitMinimum;
        // Tested before the shrink flag, which Ignored contains too. The max below turns the -1 of
        // an invalid hint into 0.
        if (p == QSizePolicy::Ignored) return 0;
        return std::max(0, (p & QSizePolicy::ShrinkFlag) ? minimumHintValue : hintValue);
    };
    return {pick(minimum.width(), hint.width(), minimumHint.width(), policy.horizontalPolicy()),
            pick(minimum.height(), hint.height(), minimumHint.height(), policy.verticalPolicy())};
}

// The largest: an explicit maximum, held to the size hint where the policy does not let it grow.
QSize documentMaximum(const QWidget& widget) {
    QSize maximum = widget.maximumSize();
    // The hint is raised to the minimum first, so that a document which may not grow is not capped
    // below its explicit minimum.
    const QSize hint = widget.sizeHint().expandedTo(widget.minimumSize());
    const QSizePolicy policy = widget.sizePolicy();
    // An invalid hint (-1) sets no cap; without this test the maximum would become negative.
    if (!(policy.horizontalPolicy() & QSizePolicy::GrowFlag) && hint.width() > 0)
        maximum.setWidth(std::min(maximum.width(), hint.width()));
    if (!(policy.verticalPolicy() & QSizePolicy::GrowFlag) && hint.height() > 0)
        maximum.setHeight(std::min(maximum.height(), hint.height()));
    return maximum;
}

}  // namespace

DisablableScrollView::DisablableScrollView(QWidget* parent) : QAbstractScrollArea(parent) {}

void DisablableScrollView::wheelEvent(QWheelEvent* event) {
    // The switch concerns the wheel alone: the scroll bars and scrolls made by code still move the
    // view.
    if (scrollEnabled_) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Ignored events travel on to the parent widget, which scrolls instead.
    event->ignore();
}

void DisablableScrollView::setWidget(QWidget* widget) {
    // Without this return, setting the current widget again would delete it on the next line and
    // then install the dead pointer.
    if (widget == widget_) return;
    delete takeWidget();
    if (!widget) return;
    widget_ = widget;
    widget->setParent(viewport());
    widget->setAutoFillBackground(true);
    // Lets eventFilter see the document resize itself, which changes the scroll ranges.
    widget->installEventFilter(this);
    layoutDocument();
    widget->show();
}

QWidget* DisablableScrollView::takeWidget() {
    QWidget* widget = widget_;
    // Cleared first, so that events arriving while the widget is detached find no document to lay
    // out.
    widget_ = nullptr;
    if (widget) {
        widget->removeEventFilter(this);
        widget->setParent(nullptr);
    }
    // An empty range also pulls the value back to 0, so the next document starts at its top left.
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    return widget;
}

void DisablableScrollView::setWidgetResizable(bool resizable) {
    widgetResizable_ = resizable;
    layoutDocument();
}

QPoint DisablableScrollView::contentOffset() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void DisablableScrollView::layoutDocument() {
    // Without a document widget the subclass sets the scroll range itself.
    if (!widget_ || layingOut_) return;
    // Resizing the document below sends a Resize event through eventFilter, which calls this
    // method again; the flag ends that inner call at once.
    layingOut_ = true;
    QSize port = viewport()->size();
    // The size the viewport has when no scroll bar is shown, while `port` is its size now.
    const QSize most = maximumViewportSize();
    QSize minimum = documentMinimum(*widget_);
    const QSize maximum = documentMaximum(*widget_);
    if (widgetResizable_) {
        const bool heightForWidth = widget_->layout() ? widget_->layout()->hasHeightForWidth()
                                                      : widget_->sizePolicy().hasHeightForWidth();
        if (heightForWidth) {
            // First at the whole area's width: a document that fits there shows no scroll bar, even where one
            // shown now (taking its width) made the document taller.
            const QSize whole = most.expandedTo(minimum).boundedTo(maximum);
            // Say the whole area is 300 x 400, a shown bar leaves 285, and the text needs 390 at
            // width 300 but 410 at 285. It is measured at 300 first, 390 fits into 400, and the
            // bar goes. Measured at 285 alone, the bar would keep itself in place.
            const int wholeHeight = std::max(widget_->heightForWidth(whole.width()), minimum.height());
            const QSize bounded = port.expandedTo(minimum).boundedTo(maximum);
            minimum = wholeHeight <= most.height()
                          ? QSize(whole.width(), wholeHeight)
                          : QSize(bounded.width(), std::max(widget_->heightForWidth(bounded.width()), minimum.height()));
        }
        // Where the document fits the whole area, no scroll bar takes room from it.
        if (most.expandedTo(minimum) == most && most.boundedTo(maximum) == most) port = most;
        // The maximum is applied last and so wins over the minimum. A minimum larger than the
        // viewport stays, and that excess is what scrolls.
        widget_->resize(port.expandedTo(minimum).boundedTo(maximum));
    } else if (most.expandedTo(widget_->size()) == most) {
        // A document of fixed size that fits the whole area is measured against it, so both ranges
        // become empty.
        port = most;
    }
    const QSize document = widget_->size();
    horizontalScrollBar()->setRange(0, std::max(0, document.width() - port.width()));
    horizontalScrollBar()->setPageStep(port.width());
    // A document 900 high in a viewport of 400 scrolls from 0 to 500; a shorter one gets 0 to 0,
    // not a negative end.
    verticalScrollBar()->setRange(0, std::max(0, document.height() - port.height()));
    verticalScrollBar()->setPageStep(port.height());
    // Needed even when no value changed: scrollContentsBy runs only on a change, and a newly set
    // document has not been placed yet.
    widget_->move(-contentOffset());
    layingOut_ = false;
}

void DisablableScrollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutDocument();
}

void DisablableScrollView::scrollContentsBy(int dx, int dy) {
    // Placed from the bars' values, not moved by dx and dy, so the position cannot drift from the
    // offset. Without a document the base class repaints the viewport.
    if (widget_) widget_->move(-contentOffset());
    else QAbstractScrollArea::scrollContentsBy(dx, dy);
}

void DisablableScrollView::ensureWidgetVisible(QWidget* child, int xMargin, int yMargin) {
    if (!widget_ || !child || !widget_->isAncestorOf(child)) return;
    QRect target(child->mapTo(widget_, QPoint(0, 0)), child->size());
    const QRect visible(contentOffset(), viewport()->size());
    // Decided before the margins are added: a child already in full view does not scroll just to
    // gain its margins.
    if (visible.contains(target)) return;
    target.adjust(-xMargin, -yMargin, xMargin, yMargin);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // A target wider than the viewport is centred. Otherwise the nearer edge is aligned: with a
    // viewport 200 wide at offset 0 and a target ending at 260, the value becomes 61, because
    // QRect::right() is the last pixel inside (61 to 260 are 200 pixels). setValue holds the
    // result to the range, which cuts margins off at the document's ends.
    if (target.width() > visible.width()) h->setValue(target.center().x() - visible.width() / 2);
    else if (target.right() > visible.right()) h->setValue(target.right() - visible.width() + 1);
    else if (target.left() < visible.left()) h->setValue(target.left());
    if (target.height() > visible.height()) v->setValue(target.center().y() - visible.height() / 2);
    else if (target.bottom() > visible.bottom()) v->setValue(target.bottom() - visible.height() + 1);
    else if (target.top() < visible.top()) v->setValue(target.top());
}

bool DisablableScrollView::focusNextPrevChild(bool next) {
    // The focus has to move first, since focusWidget() below then names the newly focused control.
    if (!QAbstractScrollArea::focusNextPrevChild(next)) return false;
    // A content without a document widget (the list engine) keeps its own focus in view.
    ensureWidgetVisible(focusWidget());
    return true;
}

bool DisablableScrollView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ && event->type() == QEvent::Resize) layoutDocument();
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool DisablableScrollView::viewportEvent(QEvent* event) {
    // A document whose layout changed asks its parent, the viewport, to lay out again.
    if (event->type() == QEvent::LayoutRequest && widget_) layoutDocument();
    return QAbstractScrollArea::viewportEvent(event);
}

QSize DisablableScrollView::viewportSizeHint() const {
    if (!widget_) return QAbstractScrollArea::viewportSizeHint();
    // A resizable document is asked what it would like; one of fixed size is taken as it is.
    return widgetResizable_ ? widget_->sizeHint() : widget_->size();
}

AnimatingScrollView::AnimatingScrollView(QWidget* parent) : DisablableScrollView(parent) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setWidgetResizable(true);
    x_.setOnChange([this] { applyScroll(); });
    y_.setOnChange([this] { applyScroll(); });
    // A scroll the user makes on a bar (dragging, paging, the arrows) takes over from a running animation.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { stopScrollAnimation(); });
}

void AnimatingScrollView::animateScroll(QPoint point, double seconds) {
    const QScrollBar* h = horizontalScrollBar();
    const QScrollBar* v = verticalScrollBar();
    // Clamped before animating, so the motion ends where the content does. With a range of 0 to
    // 500, a request for 900 eases to 500 instead of standing still for the last part of its time.
    const QPoint target(std::clamp(point.x(), h->minimum(), h->maximum()),
                        std::clamp(point.y(), v->minimum(), v->maximum()));
    x_.set(h->value(), std::nullopt);
    y_.set(v->value(), std::nullopt);
    // A negative duration counts as 0, the value scrollTo passes to arrive at once.
    const auto animation = platform::ViewAnimation::easeInOut(std::max(0.0, seconds));
    x_.set(target.x(), animation);
    y_.set(target.y(), animation);
}

void AnimatingScrollView::scrollTo(QPoint point) { animateScroll(point, 0); }

void AnimatingScrollView::stopScrollAnimation() {
    if (!isAnimatingScroll()) return;
    // Both offsets are read before either value is set, as a change of x_ runs applyScroll, which
    // writes both bars.
    const QPoint now = contentOffset();
    x_.set(now.x(), std::nullopt);
    y_.set(now.y(), std::nullopt);
}

void AnimatingScrollView::wheelEvent(QWheelEvent* event) {
    // Comes first, or the next animation step would overwrite what the wheel scrolled. It also
    // applies with scrolling off, when the event then goes on to the parent.
    stopScrollAnimation();
    DisablableScrollView::wheelEvent(event);
}

void AnimatingScrollView::applyScroll() {
    // The bars hold whole pixels, so 99.6 becomes 100. setValue does not emit actionTriggered, so
    // these steps do not stop their own animation.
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

// setRootIsDecorated(false) takes the expanders from top-level rows only; painting nothing here
// removes them from deeper rows too, and the indentation stays.
void DisclosurelessOutlineView::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

// ---- hugging text fields -----------------------------------------------------------------------------------------

RSDimensionHuggingTextField::RSDimensionHuggingTextField(Dimension dimension, QWidget* parent)
    : QLabel(parent), dimension_(dimension) {
    // Text such as "<b>" is shown as written, which also matches the plain measuring in
    // intrinsicContentSize.
    setTextFormat(Qt::PlainText);
    setWordWrap(dimension == Dimension::vertical);
    // Fixed makes a layout take the hugged dimension exactly from sizeHint; the other one may
    // stretch or shrink.
    setSizePolicy(dimension == Dimension::vertical ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed)
                                                   : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred));
}

// QLabel::setText is not virtual, so this version runs only when called through this class or one
// derived from it.
void RSDimensionHuggingTextField::setText(const QString& text) {
    QLabel::setText(text);
    updateGeometry();
}

QSize RSDimensionHuggingTextField::intrinsicContentSize() const {
    const QMargins margins = contentsMargins();
    if (dimension_ == Dimension::vertical) {
        // At least 1, so that a field not yet given a width still has a valid one to wrap at. A
        // field 200 wide with margins of 10 on either side wraps at 180.
        const int inner = std::max(1, width() - margins.left() - margins.right());
        const QFontMetrics metrics(font());
        // The rectangle is far taller than any usual text, so only its width decides where lines
        // break; the height used is read from the result.
        const QRect used = metrics.boundingRect(QRect(0, 0, inner, 1 << 24), Qt::TextWordWrap | int(alignment()), text());
        return {-1, used.height() + margins.top() + margins.bottom()};
    }
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + margins.left() + margins.right(), -1};
}

QSize RSDimensionHuggingTextField::sizeHint() const {
    const QSize intrinsic = intrinsicContentSize();
    const QSize base = QLabel::sizeHint();
    // The dimension reported as -1 falls back to the label's own hint.
    return {intrinsic.width() < 0 ? base.width() : intrinsic.width(), intrinsic.height() < 0 ? base.height() : intrinsic.height()};
}

QSize RSDimensionHuggingTextField::minimumSizeHint() const {
    const QSize intrinsic = intrinsicContentSize();
    // Here -1 becomes 0: a layout may squeeze the field in that dimension, but not below its text
    // in the hugged one.
    return {intrinsic.width() < 0 ? 0 : intrinsic.width(), intrinsic.height() < 0 ? 0 : intrinsic.height()};
}

// ---- vibrancy ----------------------------------------------------------------------------------------------------

VibrancyToggle& VibrancyToggle::shared() {
    // Made on first use and kept until the program ends, so the views connected to it do not
    // outlive it in normal running.
    static VibrancyToggle toggle;
    return toggle;
}

// Nothing is stored, and a post without user info still emits: it sends false, which turns
// vibrancy off in the receivers.
void VibrancyToggle::post(const std::optional<QVariantMap>& userInfo) { emit toggled(enablesVibrancy(userInfo)); }

bool VibrancyToggle::enablesVibrancy(const std::optional<QVariantMap>& userInfo) {
    if (!userInfo) return false;
    const auto found = userInfo->constFind(QStringLiteral("enableVibrancy"));
    // The type must be exactly Boolean. A number 1 or a string "true" is not converted and counts
    // as false.
    if (found == userInfo->constEnd() || found->typeId() != QMetaType::Bool) return false;
    return found->toBool();
}

VibrantImageView::VibrantImageView(QWidget* parent) : QLabel(parent) {
    // With `this` as context, Qt drops the connection when the view is destroyed. A view made
    // after an announcement has missed it and starts vibrant.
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
    // Built from the two members operator== compares, so equal models hash alike. The hash changes
    // when the view is deleted, because the QPointer then becomes null.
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
    // The stretch of 1 gives the content all height left below the fixed title.
    layout->addWidget(contentView_, 1);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(0);
}

void NavigationHeaderWrappingView::setup(const Model& model) {
    // findChildren returns a list of its own, so deleting children during the loop does not
    // disturb it.
    for (QWidget* old : contentView_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Keeps the view when it is passed again, for example with only a new title.
        if (old == model.view) continue;
        contentLayout_->removeWidget(old);
        delete old;
    }
    // Checked after the deletions: a view that lay inside the old content went with it and is null
    // by now. A null view leaves the content area empty, and the title is still set.
    if (model.view && model.view->parentWidget() != contentView_) {
        contentLayout_->addWidget(model.view);
        model.view->show();
    }
    titleView_->titleLabel()->setText(model.title);
}

}  // namespace korvel
