#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QSize>

#include "BrenlowCore/Navigation/NavigationRouter.hpp"
#include "BrenlowCore/Navigation/Navigator.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

#include <QDialog>
class QWidget;

namespace brenlow {

/// Shows the first route of a queue as a window-modal sheet of the host's window and, when that sheet ends,
/// takes its route off the queue so the next one comes up.
///
/// The controller remembers which route its sheet shows: an end of that sheet dequeues only while that route
/// is still first (so closing A of [A, B] after the application already removed A never loses B), and the
/// sheets it closes itself (to show the next route, or because the queue emptied) do not count as ends.
/// A host that is in no shown window defers the route until its window is shown. Main thread only.
class SheetController final : public QObject {
public:
    SheetController(QWidget* host, std::shared_ptr<QueueNavigator> navigator, std::shared_ptr<NavigationRouter> router);
    ~SheetController() override;

    void handleRouteChange(const std::optional<AnyRoute>& route);
    void present(const AnyRoute& route);
    void dismissCurrentSheet();
    void tryPresentPendingRoute();

    QDialog* presentedSheet() const { return presented_; }
    const std::optional<AnyRoute>& presentedRoute() const { return presentedRoute_; }
    const std::optional<AnyRoute>& pendingRoute() const { return pendingRoute_; }

    /// The size a sheet gets for content whose preferred size is `hint`: the hint when both sides are positive,
    /// else 400 x 300.
    static QSize sheetSize(QSize hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observeHostWindowChanges(QWidget* host);
    void hostWindowMayHaveChanged();
    void handleSheetDismissal(QDialog* sheet);
    bool hostHasWindow() const;

    QPointer<QWidget> host_;
    std::shared_ptr<QueueNavigator> navigator_;
    std::shared_ptr<NavigationRouter> router_;
    std::vector<platform::AnyCancellable> cancellables_;
    QPointer<QDialog> presented_;
    std::optional<AnyRoute> presentedRoute_;
    std::optional<AnyRoute> pendingRoute_;
    QPointer<QWidget> lastWindow_;
    bool hadWindow_ = false;
};

}  // namespace brenlow
