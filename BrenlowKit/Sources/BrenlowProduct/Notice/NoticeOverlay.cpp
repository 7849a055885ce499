#include "BrenlowProduct/Notice/NoticeOverlay.hpp"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "BrenlowProduct/Notice/NoticeManager.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace brenlow {

namespace {

QFont sizedFont(const QWidget* widget, int pixels, QFont::Weight weight) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void setTextColour(QWidget* widget, QPalette::ColorRole role, platform::SystemColor name) {
    QPalette palette = widget->palette();
    palette.setColor(role, platform::systemcolor::resolve(name));
    widget->setPalette(palette);
}

/// The notice's symbol in the accent colour, drawn at paint time so it follows the appearance.
class SymbolView final : public QWidget {
public:
    SymbolView(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
        setFixedSize(NoticeView::symbolSize, NoticeView::symbolSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        platform::SymbolImage::paint(painter, name_, QRectF(rect()),
                                     platform::systemcolor::resolve(platform::SystemColor::controlAccent));
    }

private:
    QString name_;
};

/// Height follows the width the card gives (the text wraps inside 340 points).
class WrappingLabel final : public QLabel {
public:
    explicit WrappingLabel(const std::string& text, QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);  // the server's text, never markup
        setText(QString::fromStdString(text));
        setWordWrap(true);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
};

const platform::ViewAnimation& overlaySpring() {
    static const auto spring = platform::ViewAnimation::springAnimation(0.5, 0.8, 0);
    return spring;
}

}  // namespace

NoticeView::NoticeView(Notice notice, std::function<void()> onDismiss, std::function<void()> onAction,
                       QString notNowTitle, QWidget* parent)
    : QWidget(parent), notice_(std::move(notice)) {
    setFixedWidth(cardWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    // A name we have no artwork for shows nothing, and leaves no gap.
    if (notice_.symbol && platform::SymbolImage::exists(QString::fromStdString(*notice_.symbol))) {
        symbol_ = new SymbolView(QString::fromStdString(*notice_.symbol), this);
        column->addWidget(symbol_, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }
    title_ = new WrappingLabel(notice_.title, this);
    title_->setFont(sizedFont(this, 17, QFont::DemiBold));
    column->addWidget(title_);
    message_ = new WrappingLabel(notice_.message, this);
    message_->setFont(sizedFont(this, 13, QFont::Normal));
    column->addWidget(message_);
    if (notice_.buttonTitle) {
        column->addSpacing(8);
        action_ = new QPushButton(QString::fromStdString(*notice_.buttonTitle), this);
        action_->setFont(sizedFont(this, 13, QFont::Medium));
        action_->setDefault(true);  // the prominent, accent-filled face
        action_->setMinimumHeight(32);
        action_->setFocusPolicy(Qt::StrongFocus);
        connect(action_, &QPushButton::clicked, this, [onAction] {
            if (onAction) onAction();
        });
        column->addWidget(action_);
        notNow_ = new QPushButton(notNowTitle, this);
        notNow_->setFlat(true);
        notNow_->setFont(sizedFont(this, 11, QFont::Normal));
        notNow_->setFocusPolicy(Qt::StrongFocus);
        // Return presses the focused button, as in a dialog: outside one Qt gives it only to the default button.
        notNow_->setAutoDefault(true);
        connect(notNow_, &QPushButton::clicked, this, [onDismiss] {
            if (onDismiss) onDismiss();
        });
        column->addWidget(notNow_, 0, Qt::AlignHCenter);
    }
    applyColours();
    // The texts keep colours of the appearance: set again when it changes.
    platform::onAppearanceChange(this, [this] { applyColours(); });
    // The card takes this size: the full width and the height of the wrapped text.
    setFixedHeight(column->heightForWidth(cardWidth));
}

void NoticeView::applyColours() {
    setTextColour(title_, QPalette::WindowText, platform::SystemColor::label);
    setTextColour(message_, QPalette::WindowText, platform::SystemColor::secondaryLabel);
    if (notNow_) setTextColour(notNow_, QPalette::ButtonText, platform::SystemColor::secondaryLabel);
}

NoticeOverlayModifier::NoticeOverlayModifier(QWidget* host, NoticeManager& manager, QString notNowTitle)
    : QObject(host), host_(host), manager_(manager), notNowTitle_(std::move(notNowTitle)) {
    // Each publisher gives its value now, then every assignment; only a different value is written.
    showSubscription_ = manager_.showNotice.publisher().sink([this](const bool& show) {
        if (show == showNotice_) return;
        showNotice_ = show;
        ++stateWrites_;
        apply();
    });
    noticeSubscription_ = manager_.currentNotice.publisher().sink([this](const std::optional<Notice>& notice) {
        if (notice == currentNotice_) return;
        currentNotice_ = notice;
        ++stateWrites_;
        apply();
    });
}

void NoticeOverlayModifier::apply() {
    const bool wanted = showNotice_ && currentNotice_;
    if (wanted && overlay_ && view_ && view_->notice() == *currentNotice_) return;
    if (overlay_) {
        // The old card stops taking clicks at once and fades out on the spring; it is deleted at its end.
        QPointer<OverlayView> leaving = overlay_.data();
        overlay_ = nullptr;
        view_ = nullptr;
        leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
        leaving->setEnabled(false);
        platform::ViewFade::fade(leaving, 0, overlaySpring(), [leaving](bool) {
            if (leaving) leaving->deleteLater();
        });
    }
    if (!wanted) return;
    NoticeManager& manager = manager_;
    auto* view = new NoticeView(
        *currentNotice_, [&manager] { manager.dismissCurrentNotice(); }, [&manager] { manager.handleAction(); },
        notNowTitle_);
    auto* overlay = new OverlayView(view, true, [&manager] { manager.dismissCurrentNotice(); }, host_);
    overlay_ = overlay;
    view_ = view;
    overlay->show();
    overlay->raise();
    // Keyboard users land on the card: its action, else its close button.
    if (view->actionButton()) view->actionButton()->setFocus(Qt::OtherFocusReason);
    else if (overlay->closeButton()) overlay->closeButton()->setFocus(Qt::OtherFocusReason);
}

NoticeOverlayModifier* noticeOverlay(QWidget* host) { return new NoticeOverlayModifier(host, NoticeManager::shared()); }

}  // namespace brenlow
