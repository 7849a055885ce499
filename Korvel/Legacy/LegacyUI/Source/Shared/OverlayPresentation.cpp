#include "Korvel/Legacy/LegacyUI/Source/Shared/OverlayPresentation.hpp"

#include <QEvent>
#include <QUuid>

#include "BrenlowFoundation/Extensions/MainQueueDelay.hpp"
#include "Platform/UI/Views/ViewAnimationContext.hpp"

namespace korvel {

namespace {

constexpr double kFade = 0.2;
constexpr double kTransientDelay = 1.5;
constexpr const char* kPresentedOverlay = "korvelPresentedOverlay";

// Keeps a presented overlay the size of its controller.
class Follower final : public QObject {
public:
    Follower(QWidget* host, QWidget* overlay) : QObject(overlay), host_(host), overlay_(overlay) {
        host->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == host_ && event->type() == QEvent::Resize && overlay_) overlay_->setGeometry(host_->rect());
        return false;
    }

private:
    QPointer<QWidget> host_;
    QPointer<QWidget> overlay_;
};

void present(QWidget* controller, const std::shared_ptr<DataSetupableViewModel>& content) {
    auto* overlay = new OverlayViewController(controller);
    overlay->setProperty(kPresentedOverlay, true);
    overlay->setGeometry(controller->rect());
    overlay->setContent(content);
    new Follower(controller, overlay);
    platform::ViewAnimationContext::setAlpha(overlay, 0);
    overlay->show();
    overlay->raise();
    platform::ViewAnimationContext::runAnimationGroup(kFade, platform::TimingFunction::easeInEaseOut(),
                                                      [overlay] { platform::ViewAnimationContext::animator(overlay).setAlpha(1); });
}

void dismiss(OverlayViewController* overlay) {
    overlay->setProperty(kPresentedOverlay, false);
    QPointer<OverlayViewController> weak = overlay;
    platform::ViewAnimationContext::runAnimationGroup(
        kFade, platform::TimingFunction::easeInEaseOut(),
        [overlay] { platform::ViewAnimationContext::animator(overlay).setAlpha(0); },
        [weak] {
            if (weak) weak->deleteLater();
        });
}

}  // namespace

OverlayViewController::OverlayViewController(QWidget* parent) : QWidget(parent) {}

bool OverlayViewController::needsNewContent(const DataSetupableViewModel& model) const {
    return !content_ || !contentType_ || *contentType_ != model.viewType;
}

void OverlayViewController::setContent(const std::shared_ptr<DataSetupableViewModel>& model) {
    if (!model) return;
    presentingOverlayIdentifier = model->identifier;
    if (needsNewContent(*model)) {
        if (content_) content_->deleteLater();
        content_ = model->makeView ? model->makeView() : nullptr;
        contentType_ = model->viewType;
        if (content_) {
            content_->setParent(this);
            content_->setGeometry(rect());
            content_->show();
        }
    }
    if (content_ && model->viewConfigurator) model->viewConfigurator(*content_, *model);
}

void OverlayViewController::resizeEvent(QResizeEvent*) {
    if (content_) content_->setGeometry(rect());
}

OverlayViewController* presentedOverlay(const QWidget* controller) {
    if (!controller) return nullptr;
    for (QObject* child : controller->children()) {
        auto* overlay = dynamic_cast<OverlayViewController*>(child);
        if (overlay && overlay->property(kPresentedOverlay).toBool()) return overlay;
    }
    return nullptr;
}

void presentOverlay(QWidget* controller, const std::shared_ptr<DataSetupableViewModel>& content) {
    if (!controller || !content) return;
    OverlayViewController* shown = presentedOverlay(controller);
    if (shown && !shown->needsNewContent(*content)) {
        shown->setContent(content);
        return;
    }
    if (shown) dismiss(shown);
    present(controller, content);
}

void dismissOverlay(QWidget* controller, const std::optional<std::string>& identifier) {
    OverlayViewController* shown = presentedOverlay(controller);
    if (!shown) return;
    if (identifier && shown->presentingOverlayIdentifier != identifier) return;
    dismiss(shown);
}

void showTransientOverlay(QWidget* controller, std::shared_ptr<DataSetupableViewModel> content,
                          MainQueueScheduler scheduler) {
    if (!controller || !content) return;
    const std::string identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    content->identifier = identifier;
    presentOverlay(controller, content);
    if (!scheduler) scheduler = [](double seconds, std::function<void()> work) { brenlow::asyncOnMainAfter(seconds, std::move(work)); };
    QPointer<QWidget> weak = controller;
    scheduler(kTransientDelay, [weak, identifier] {
        if (!weak) return;
        dismissOverlay(weak, identifier);
    });
}

}  // namespace korvel
