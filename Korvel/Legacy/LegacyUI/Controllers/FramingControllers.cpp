#include "Korvel/Legacy/LegacyUI/Controllers/FramingControllers.hpp"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "BrenlowCore/Layout/AutoLayout.hpp"
#include "BrenlowCore/Modifiers/ViewModifiers.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/Presentation.hpp"
#include "Korvel/Legacy/LegacyUI/Views/PresentationAnimators.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/Layer.hpp"

namespace korvel {

namespace {

// Qt rectangles grow downwards, so the two min-y corners are the top ones.
constexpr platform::CornerMask kTopCorners = 1 | 2;
// The floating panels' shadow: black at 0.35, blurred by 10, 5 points down.
constexpr double kShadowRadius = 10;
constexpr double kShadowOffset = 5;

// The panel's fill and shadow, with the corner rule of its controller.
class PanelSurface final : public QWidget {
public:
    PanelSurface(double radius, bool roundBottom, QWidget* parent) : QWidget(parent), radius_(radius), roundBottom_(roundBottom) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QPainterPath shape() const {
        return platform::roundedRectPath(QRectF(rect()), radius_, roundBottom_ ? platform::allCorners : kTopCorners,
                                         platform::CornerCurve::continuous);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Opaque: nothing here can blur the page below, and a see-through panel over a busy page is hard to read.
        const bool dark = platform::Appearance::current().dark;
        QColor fill = platform::systemcolor::resolve(platform::SystemColor::windowBackground);
        if (dark) fill = fill.lighter(135);
        painter.fillPath(shape(), fill);
        QColor edge = platform::palettecolor::resolve(platform::PaletteColor::hairline, dark);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(platform::roundedRectPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, roundBottom_ ? -0.5 : 2), radius_ - 0.5,
                                                   roundBottom_ ? platform::allCorners : kTopCorners,
                                                   platform::CornerCurve::continuous));
    }

private:
    double radius_;
    bool roundBottom_;
};

// Paints the panel's shadow in the room the controller keeps around it. The blur is the dear part, and the
// panel repaints with every change of what it shows (a scan's progress, a fade): the shadow is drawn once into a
// kept picture, again only when the panel's shape or place, the host's size, the colour or the pixel ratio
// change, and let go while the panel is hidden.
class ShadowPainter final : public QObject {
public:
    ShadowPainter(QWidget* host, PanelSurface* surface) : QObject(host), host_(host), surface_(surface) {
        host->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != host_) return false;
        if (event->type() == QEvent::Hide) picture_ = QImage();
        if (event->type() != QEvent::Paint) return false;
        const QPainterPath shape = surface_->shape().translated(surface_->mapTo(host_, QPoint(0, 0)));
        const QColor color = platform::palettecolor::resolve(platform::PaletteColor::windowShadow);
        const qreal ratio = host_->devicePixelRatioF();
        if (picture_.isNull() || shape != shape_ || color != color_ || ratio != picture_.devicePixelRatio() ||
            host_->size() != size_) {
            picture_ = QImage((QSizeF(host_->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            picture_.setDevicePixelRatio(ratio);
            picture_.fill(Qt::transparent);
            QPainter painter(&picture_);
            painter.setRenderHint(QPainter::Antialiasing);
            brenlow::paintCutOutShadow(painter, shape, color, kShadowRadius, QPointF(0, kShadowOffset), false);
            shape_ = shape;
            color_ = color;
            size_ = host_->size();
        }
        QPainter painter(host_);
        painter.drawImage(QPointF(0, 0), picture_);
        return false;
    }

private:
    QWidget* host_;
    PanelSurface* surface_;
    QImage picture_;
    QPainterPath shape_;
    QColor color_;
    QSize size_;
};

}  // namespace

ContentViewController::ContentViewController(QWidget* parent)
    : QWidget(parent),
      backgroundView_(new brenlow::VisualEffectView(brenlow::VisualEffectMaterial::contentBackground,
                                                    brenlow::VisualEffectBlendingMode::withinWindow,
                                                    brenlow::VisualEffectState::followsWindowActiveState, false, this)) {
    brenlow::AutoLayout::applyConstraints(backgroundView_, brenlow::ConstraintsSet::fillSuperview);
    backgroundView_->lower();
}

FloatingPanelController::FloatingPanelController(double cornerRadius, bool roundBottomCorners, ShadowMargins margins,
                                                 QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), margins_(margins) {
    auto* surface = new PanelSurface(cornerRadius, roundBottomCorners, this);
    panel_ = new QWidget(this);
    background_ = surface;
    surface->setParent(panel_);
    new ShadowPainter(this, surface);
}

QSize FloatingPanelController::sizeForContent(const QSize& size) const {
    return size + QSize(margins_.left + margins_.right, margins_.top + margins_.bottom);
}

void FloatingPanelController::resizeEvent(QResizeEvent* event) {
    const QRect inner = rect().adjusted(margins_.left, margins_.top, -margins_.right, -margins_.bottom);
    panel_->setGeometry(inner);
    background_->setGeometry(panel_->rect());
    for (QObject* child : panel_->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != background_) widget->setGeometry(panel_->rect());
    QWidget::resizeEvent(event);
}

OverlayViewController::OverlayViewController(QWidget* parent)
    : FloatingPanelController(panelCornerRadius, true, {14, 10, 14, 18}, parent), contentView_(new QWidget(panel())) {
    setObjectName("OverlayViewController");
    contentView_->setObjectName("contentView");
}

QWidget* OverlayViewController::shownView() const {
    for (QObject* child : contentView_->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) return widget;
    return nullptr;
}

bool OverlayViewController::needsNewContentView(const DataSetupableViewModel& model) const {
    return shownView() == nullptr || !shownType_ || *shownType_ != model.viewType;
}

void OverlayViewController::setContent(const std::shared_ptr<DataSetupableViewModel>& model) {
    if (!model) return;
    presentingOverlayIdentifier = model->identifier;
    if (needsNewContentView(*model)) {
        for (QObject* child : contentView_->children())
            if (auto* widget = qobject_cast<QWidget*>(child)) {
                widget->hide();
                widget->deleteLater();
                widget->setParent(nullptr);
            }
        QWidget* view = model->makeView ? model->makeView() : new QWidget();
        shownType_ = model->viewType;
        view->setParent(contentView_);
        // A view class that states no size of its own starts with a zero frame, as a plain view does.
        const QSize size = view->sizeHint().isValid() ? view->sizeHint() : QSize(0, 0);
        resize(sizeForContent(size));
        brenlow::AutoLayout::applyConstraints(view, brenlow::ConstraintsSet::fillSuperview);
        view->setGeometry(contentView_->rect());
        view->show();
    }
    if (QWidget* view = shownView(); view && model->viewConfigurator) model->viewConfigurator(*view, *model);
}

SheetViewController::SheetViewController(QWidget* parent)
    : FloatingPanelController(panelCornerRadius, false, {14, 12, 14, 0}, parent), stackHost_(new QWidget(panel())),
      stack_(new QHBoxLayout(stackHost_)), animator_(std::make_shared<SheetAnimator>()) {
    setObjectName("SheetViewController");
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
}

SheetViewController::~SheetViewController() = default;

bool SheetViewController::isPresented() const { return presentation::presentingController(this) != nullptr; }

void SheetViewController::setup(const Model& model) {
    if (model.view) resize(sizeForContent(model.view->size()));
    while (QLayoutItem* item = stack_->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget && widget != model.view) {
            widget->hide();
            widget->setParent(nullptr);
        }
        delete item;
    }
    if (!model.view) return;
    // The panel takes the view's size, so the view in the centre fills it at the size it was given.
    stack_->addWidget(model.view, 1);
    model.view->show();
}

void SheetViewController::present(QWidget* presenter) {
    if (isPresented()) return;
    presentation::present(presenter, this, animator_);
}

void SheetViewController::dismiss() { presentation::dismiss(this); }

}  // namespace korvel
