#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "BrenlowProduct/Notice/Notice.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"

class QLabel;
class QPushButton;

namespace brenlow {

class NoticeManager;

/// One notice as a card's content: its symbol (when it names one we have), title, message and, when it has a
/// button caption, the action button and "Not Now". The notice's texts come from the server and are shown as
/// plain text. The card's own close button (the overlay's) dismisses too.
class NoticeView final : public QWidget {
public:
    NoticeView(Notice notice, std::function<void()> onDismiss, std::function<void()> onAction,
               QString notNowTitle = QStringLiteral("Not Now"), QWidget* parent = nullptr);

    const Notice& notice() const { return notice_; }
    /// None when the notice names no symbol we have.
    QWidget* symbolView() const { return symbol_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }
    /// None when the notice has no button caption.
    QPushButton* actionButton() const { return action_; }
    QPushButton* notNowButton() const { return notNow_; }

    static constexpr int cardWidth = 340;
    static constexpr int padding = 32;
    static constexpr int spacing = 16;
    static constexpr int symbolSize = 48;

private:
    void applyColours();

    Notice notice_;
    QWidget* symbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* action_ = nullptr;
    QPushButton* notNow_ = nullptr;
};

/// Puts the notice that the manager offers over a host widget: an overlay card (OverlayView, dimmed backdrop,
/// close button) while the manager's showNotice is true and it has a current notice, nothing otherwise. It keeps
/// its own copies of the two values and writes one only when a published value differs; an overlay that goes
/// fades out on a spring (response 0.5 s, damping 0.8). The card's buttons call the manager's
/// dismissCurrentNotice and handleAction. Lives as a child of the host. GUI thread only.
class NoticeOverlayModifier final : public QObject {
public:
    NoticeOverlayModifier(QWidget* host, NoticeManager& manager, QString notNowTitle = QStringLiteral("Not Now"));

    /// The overlay shown now, or none.
    OverlayView* overlay() const { return overlay_; }
    NoticeView* noticeView() const { return view_; }
    /// How often a received value changed the modifier's own state.
    int stateWrites() const { return stateWrites_; }

private:
    void apply();

    QWidget* host_;
    NoticeManager& manager_;
    QString notNowTitle_;
    bool showNotice_ = false;
    std::optional<Notice> currentNotice_;
    int stateWrites_ = 0;
    QPointer<OverlayView> overlay_;
    QPointer<NoticeView> view_;
    platform::AnyCancellable showSubscription_;
    platform::AnyCancellable noticeSubscription_;
};

/// Attaches the notice overlay of the shared notice manager to `host`; the overlay covers the host.
NoticeOverlayModifier* noticeOverlay(QWidget* host);

}  // namespace brenlow
