#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"

namespace korvel {

/// Shows one plain-view model over a page: the view of the model's class fills the controller, and the model's
/// configurator runs on it. The identifier of the model last applied is kept, so that a delayed dismissal can
/// tell whether the overlay still shows what it was asked to take away.
class OverlayViewController : public QWidget {
public:
    explicit OverlayViewController(QWidget* parent = nullptr);

    std::optional<std::string> presentingOverlayIdentifier;
    QWidget* contentView() const { return content_; }

    /// True when nothing is shown yet or the shown view is of another class than the model's.
    bool needsNewContent(const DataSetupableViewModel& model) const;
    /// Keeps the view when it is of the model's class, else makes a new one; then runs the configurator.
    void setContent(const std::shared_ptr<DataSetupableViewModel>& model);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> content_;
    std::optional<std::type_index> contentType_;
};

/// Schedules work on the main queue after a delay (seconds); the overlays' timer goes through it so that
/// tests decide when it fires.
using MainQueueScheduler = std::function<void(double seconds, std::function<void()> work)>;

/// The overlay presented over `controller`, if any.
OverlayViewController* presentedOverlay(const QWidget* controller);
/// Presents `content` over `controller`: updates the shown overlay in place when it shows the same view class,
/// else replaces it (fading the new one in over 0.2 s).
void presentOverlay(QWidget* controller, const std::shared_ptr<DataSetupableViewModel>& content);
/// Dismisses the shown overlay; with an identifier only when the overlay still shows that content.
void dismissOverlay(QWidget* controller, const std::optional<std::string>& identifier = std::nullopt);
/// Presents `content` under a new identifier and dismisses it 1.5 s later unless it was replaced meanwhile.
void showTransientOverlay(QWidget* controller, std::shared_ptr<DataSetupableViewModel> content,
                          MainQueueScheduler scheduler = {});

}  // namespace korvel
