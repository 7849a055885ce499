/*
 * Runs two kinds of row: one with an icon, a title and a spinner, the other holding a view handed
 * to it. The menu row takes its contents from setup, while selection arrives separately through
 * setSelected, which attaches or detaches a background view. Whether that background has a parent
 * is the state that selection, resizing and destruction all go by. The search row places its view
 * when it is embedded and again at each resize.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/MenuSearchItems.hpp"

#include <cmath>

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Platform/UI/Animation/AnimationLoop.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace korvel::items {

using platform::SystemColor;

namespace {
// A small spinner of twelve spokes, one turn a second; it is shown while animating (standing still with
// animation off).
class Spinner final : public QWidget {
public:
    explicit Spinner(QWidget* parent)
        : QWidget(parent), turn_([this](double elapsed) {
              // Maps the elapsed time to a step from 0 to 11: 0.3 gives 3.6, so step 3. Repainting
              // only when the step changes keeps it to twelve paints a turn.
              const int step = static_cast<int>(std::fmod(elapsed, 1.0) * 12) % 12;
              if (step == step_) return;
              step_ = step;
              update();
          }) {
        setFixedSize(16, 16);
    }
    void setAnimating(bool on) {
        // A row set up again while still loading keeps its spinner turning without a restart.
        if (on == animating_) return;
        animating_ = on;
        if (on) turn_.start();
        else turn_.stop();
        setVisible(on);
    }
    bool running() const { return animating_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        QColor color = platform::systemcolor::resolve(SystemColor::secondaryLabel);
        for (int i = 0; i < 12; ++i) {
            QColor spoke = color;
            // The spoke just before step_ is solid and those behind it fade: at step 3, spoke 2
            // gets 11 and alpha 1.0, spoke 1 gets 10 and about 0.92, spoke 3 gets 0 and 0.15.
            // Adding 12 keeps the remainder from going negative.
            spoke.setAlphaF(float(0.15 + 0.85 * ((i - step_ + 12) % 12) / 11.0));
            painter.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, 3.5), QPointF(0, 7));
            painter.rotate(30);
        }
    }

private:
    platform::AnimationLoop turn_;
    bool animating_ = false;
    int step_ = 0;
};
}  // namespace

MenuViewItem::MenuViewItem() {
    backgroundView_ = new brenlow::VisualEffectView(brenlow::VisualEffectMaterial::selection,
                                                    brenlow::VisualEffectBlendingMode::behindWindow,
                                                    brenlow::VisualEffectState::followsWindowActiveState, false);
    backgroundView_->setCornerTreatment(6, platform::allCorners);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(10);
    imageView_ = new QLabel(this);
    imageView_->setFixedSize(20, 20);
    textField_ = items::makeLabel(this, 0, QFont::Medium);
    loadingIndicator_ = new Spinner(this);
    // A new spinner already counts as not animating, so setAnimating(false) would return before
    // hiding it.
    loadingIndicator_->hide();
    layout->addWidget(imageView_);
    layout->addWidget(textField_, 1);
    layout->addWidget(loadingIndicator_);
}

MenuViewItem::~MenuViewItem() {
    // While attached, the background is deleted with the other child widgets; detached, it has no
    // parent to delete it.
    if (!backgroundView_->parent()) delete backgroundView_;
}

bool MenuViewItem::isLoadingAnimating() const { return static_cast<Spinner*>(loadingIndicator_)->running(); }

void MenuViewItem::setup(const Model& model) {
    textField_->setText(model.title);
    icon_ = model.icon.value_or(QImage());
    enabled_ = model.isEnabled;
    // The icon is a template: its shape in the label colour, faded when disabled.
    if (!icon_.isNull()) {
        const double ratio = imageView_->devicePixelRatioF();
        QColor color = platform::systemcolor::resolve(model.isEnabled ? SystemColor::label : SystemColor::disabledControlText);
        // Scaled in device pixels, then marked with the ratio: at ratio 2 the icon fills up to 40
        // by 40 pixels and is still drawn within 20 by 20.
        QImage shape = items::tinted(icon_.scaled(imageView_->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation), color);
        shape.setDevicePixelRatio(ratio);
        imageView_->setPixmap(QPixmap::fromImage(shape));
    } else {
        // A reused row would otherwise keep the icon of its previous model.
        imageView_->clear();
    }
    titleOpacity_ = model.isEnabled ? 1.0 : 0.5;
    platform::ViewFade::set(textField_, titleOpacity_);
    imageView_->setEnabled(model.isEnabled);
    static_cast<Spinner*>(loadingIndicator_)->setAnimating(model.isLoading);
}

void MenuViewItem::setSelected(bool selected) {
    CollectionViewItem::setSelected(selected);
    updateSelectionAppearance();
}

void MenuViewItem::updateSelectionAppearance() {
    // Acts only when selection and parent disagree, so repeated calls change nothing. The view
    // goes beneath the labels, and needs show() because setParent hides a widget.
    if (isSelected() && !backgroundView_->parent()) {
        backgroundView_->setParent(this);
        backgroundView_->setGeometry(rect());
        backgroundView_->lower();
        backgroundView_->show();
    } else if (!isSelected() && backgroundView_->parent()) {
        backgroundView_->hide();
        backgroundView_->setParent(nullptr);
    }
}

void MenuViewItem::showEvent(QShowEvent* event) {
    CollectionViewItem::showEvent(event);
    updateSelectionAppearance();
}

void MenuViewItem::resizeEvent(QResizeEvent* event) {
    CollectionViewItem::resizeEvent(event);
    if (backgroundView_->parent()) backgroundView_->setGeometry(rect());
}

void SearchViewItem::embed(QWidget* view) {
    if (!view) return;
    embedded_ = view;
    view->setParent(this);
    view->show();
    place();
}

void SearchViewItem::resizeEvent(QResizeEvent* event) {
    CollectionViewItem::resizeEvent(event);
    place();
}

void SearchViewItem::place() {
    // The view may have been destroyed, which clears the QPointer, or moved to another parent, and
    // then its geometry is no longer this row's to set.
    if (!embedded_ || embedded_->parentWidget() != this) return;
    const int h = embedded_->sizeHint().height();
    // In a row 32 high, a view 22 high starts at 5 and ends at 27. In a row 2 high it starts at
    // -25, wholly above the row, and is clipped away.
    embedded_->setGeometry(0, height() - 5 - h, width(), h);
}

}  // namespace korvel::items
