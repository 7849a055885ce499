/*
 * Mirrors a set of plain values onto one NSMaterialView child that fills the widget, and builds
 * such a widget as the background of another one. Settings pass through update(), sizes through
 * resizeEvent(). For a background, an event filter on the host view resizes the widget with the
 * host, and the widget's own resize event then hands the new size on to the child.
 */
#include "MaterialView/Declarative/MaterialView.hpp"

#include <QEvent>

namespace brenlow {

MaterialView::MaterialView(Settings settings, QWidget* parent)
    : QWidget(parent), materialView_(new NSMaterialView(this)) {
    setAttribute(Qt::WA_NoSystemBackground);
    materialView_->setGeometry(rect());
    update(std::move(settings));
}

void MaterialView::update(Settings settings) {
    // Stored before anything is written: the material view holds the blend group weakly, so this
    // copy keeps a group alive that has no other owner.
    settings_ = std::move(settings);
    NSMaterialView& v = *materialView_;
    v.setEffect(settings_.effect);
    v.setState(settings_.state);
    v.setIsContentView(settings_.isWindowContentView);
    v.setBlendingMode(settings_.blendingMode);
    v.setBlendingGroup(settings_.blendGroup);
    v.setCornerRadius(settings_.cornerRadius);
    v.setCornerMask(settings_.cornerMask);
    v.setEmphasized(settings_.isEmphasized);
    v.setMaskImage(settings_.maskImage);
    v.setUsesContinuousCorners(settings_.usesContinuousCorners);
    v.setScale(settings_.scale);
    v.setReduceTransparencyOverride(settings_.reduceTransparencyOverride);
    v.setIncreaseContrastOverride(settings_.increaseContrastOverride);
}

void MaterialView::resizeEvent(QResizeEvent*) { materialView_->setGeometry(rect()); }

namespace {
class FollowSize final : public QObject {
public:
    // Being a child of the background, the filter dies with it, and Qt then drops it from the
    // view.
    FollowSize(QWidget* view, QWidget* background) : QObject(background), view_(view), background_(background) {
        view->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Resize) {
            background_->setGeometry(view_->rect());
            background_->lower();
        }
        // False lets the view go on to handle its own resize.
        return false;
    }

private:
    QWidget* view_;
    QWidget* background_;
};
}  // namespace

MaterialView* materialBackground(QWidget* view, NSMaterialView::Effect effect, std::shared_ptr<BlendGroup> group,
                                 double cornerRadius, unsigned cornerMask) {
    if (!view) return nullptr;
    MaterialView::Settings settings;
    settings.effect = std::move(effect);
    settings.state = NSMaterialView::State::active;
    settings.isWindowContentView = false;
    settings.blendingMode = NSMaterialView::BlendingMode::withinWindow;
    settings.blendGroup = std::move(group);
    settings.cornerRadius = cornerRadius;
    settings.cornerMask = cornerMask;
    auto* background = new MaterialView(std::move(settings), view);
    // The filter reports later resizes only, so the first size is copied here.
    background->setGeometry(view->rect());
    background->lower();
    background->show();
    new FollowSize(view, background);
    return background;
}

}  // namespace brenlow
