#include "BrenlowCore/Controls/SwitchStyle.hpp"
#include "Korvel/New/DaemonOnboarding/DaemonOnboardingView.hpp"

#include <algorithm>
#include <utility>

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "Korvel/LocalizedText/TextLookup.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Layers/ImageBlur.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {

namespace {

// The screen's texts are looked up by their English text, which is also their key.
QString text(std::string_view english) {
    return QString::fromStdString(LocalizedString::lookup(english, english, {}));
}

using platform::PaletteColor;

QColor named(PaletteColor color) { return platform::palettecolor::resolve(color); }

}  // namespace

OnboardingArtwork::OnboardingArtwork(QWidget* parent) : QWidget(parent) { setMinimumHeight(130); }

void OnboardingArtwork::setPhase(DaemonOnboardingPhase::Kind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    if (kind == DaemonOnboardingPhase::Kind::completed) {
        boltOut_.set(0.0, std::nullopt);
        checkIn_.set(0.0, std::nullopt);
        boltOut_.set(1.0, platform::ViewAnimation::easeInOut(0.4).delayed(1.0));
        checkIn_.set(1.0, platform::ViewAnimation::springAnimation(0.5, 0.6).delayed(1.0));
    }
    update();
}

void OnboardingArtwork::paintShield(QPainter& p, const char* symbol, const QRectF& box, const QColor& color,
                                    double opacity) {
    if (opacity <= 0.001) return;
    p.save();
    p.setOpacity(opacity);
    {
        // A soft shadow: the symbol's shape in black, blurred (radius 10), 35 % opaque, 2 lower.
        const double scale = devicePixelRatioF();
        const double margin = 24;
        QImage shadow((box.size() + QSizeF(2 * margin, 2 * margin)).toSize() * scale, QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(scale);
        shadow.fill(Qt::transparent);
        {
            QPainter sp(&shadow);
            sp.setRenderHint(QPainter::Antialiasing);
            platform::SymbolImage::paint(sp, symbol, QRectF(margin, margin, box.width(), box.height()), Qt::black);
        }
        platform::blurImage(shadow, 10 * scale);
        p.setOpacity(0.35 * opacity);
        p.drawImage(box.topLeft() - QPointF(margin, margin - 2), shadow);
    }
    p.setOpacity(opacity);
    platform::SymbolImage::paint(p, symbol, box, color);
    p.restore();
}

void OnboardingArtwork::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = rect().center();
    if (kind_ == DaemonOnboardingPhase::Kind::awaitingApproval) {
        // A row of a login-items list: the program's icon, its name and a switch.
        const QRectF row(c.x() - 180, c.y() - 35, 360, 70);
        QPainterPath shape;
        shape.addRoundedRect(row, 10, 10);
        p.fillPath(shape, named(PaletteColor::cardFill));
        p.setPen(QPen(named(PaletteColor::hairline), 1));
        p.drawPath(shape);
        QLinearGradient icon(row.left() + 14, row.top() + 14, row.left() + 14, row.top() + 56);
        icon.setColorAt(0, named(PaletteColor::brand));
        icon.setColorAt(1, named(PaletteColor::brandDeep));
        QPainterPath iconShape;
        iconShape.addRoundedRect(QRectF(row.left() + 14, row.top() + 14, 42, 42), 10, 10);
        p.fillPath(iconShape, icon);
        platform::SymbolImage::paint(p, "bolt.shield.fill", QRectF(row.left() + 23, row.top() + 23, 24, 24), Qt::white);
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(row.left() + 68, row.top() + 16, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   text("Korvel"));
        f.setPixelSize(11);
        f.setWeight(QFont::Normal);
        p.setFont(f);
        QColor secondary = palette().color(QPalette::WindowText);
        secondary.setAlphaF(0.6);
        p.setPen(secondary);
        p.drawText(QRectF(row.left() + 68, row.top() + 36, 220, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   text("1 item: 1 item affects all users"));
        brenlow::SwitchStyle::paint(p, QRectF(row.right() - 56, c.y() - 11, 40, 22), 0, true);
        return;
    }
    const QRectF box(c.x() - 60, c.y() - 60, 120, 120);
    auto scaled = [&](double factor) {
        return QRectF(c.x() - 60 * factor, c.y() - 60 * factor, 120 * factor, 120 * factor);
    };
    if (kind_ == DaemonOnboardingPhase::Kind::completed) {
        const double b = std::clamp(boltOut_.value(), 0.0, 1.0);
        const double k = checkIn_.value();
        const QColor bolt = named(b > 0 ? PaletteColor::success : PaletteColor::brandSymbol);
        paintShield(p, "bolt.shield.fill", scaled(1 + 0.5 * b), bolt, 1 - b);
        paintShield(p, "checkmark.shield.fill", scaled(0.7 + 0.3 * k), named(PaletteColor::success), std::clamp(k, 0.0, 1.0));
        return;
    }
    paintShield(p, "bolt.shield.fill", box, named(PaletteColor::brandSymbol), 1);
}

DaemonOnboardingView::DaemonOnboardingView(std::shared_ptr<DaemonManaging> manager, std::function<void()> onComplete,
                                           ShellScheduler scheduler, QWidget* parent)
    : QWidget(parent),
      model_(std::make_shared<DaemonOnboardingModel>(std::move(manager), std::move(onComplete), std::move(scheduler))),
      artwork_(new OnboardingArtwork(this)), title_(new QLabel(this)), message_(new QLabel(this)),
      error_(new QLabel(this)), button_(new QPushButton(this)) {
    setFixedSize(500, 380);
    // The error is the service manager's or the authorisation agent's own words.
    for (QLabel* label : {title_, message_, error_}) platform::showAsPlainText(*label);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 32);
    layout->setSpacing(16);
    layout->addWidget(artwork_, 1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(title_);
    texts->addWidget(message_);
    texts->addStretch(1);
    auto* textBlock = new QWidget(this);
    textBlock->setLayout(texts);
    // At least the room of a title and two lines, and more when the text needs it: a fixed height cut the
    // second line's descenders.
    textBlock->setMinimumHeight(80);
    layout->addWidget(textBlock);
    layout->addWidget(error_);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    for (QLabel* label : {title_, message_, error_}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    message_->setObjectName("message");
    error_->setObjectName("error");
    QFont titleFont = title_->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    QFont errorFont = error_->font();
    errorFont.setPixelSize(12);
    error_->setFont(errorFont);
    button_->setMinimumHeight(32);
    button_->setMinimumWidth(140);
    button_->setCursor(Qt::PointingHandCursor);
    // The prominent button of the screen: the default button, which the control style fills with the accent.
    // It stays the default whatever has the focus (an auto-default button of a dialog gives the default up as
    // it loses the focus, and it loses it each time it is disabled while a registration runs), so the screen
    // keeps offering it and Return presses it.
    QFont buttonFont = button_->font();
    buttonFont.setWeight(QFont::DemiBold);
    button_->setFont(buttonFont);
    button_->setAutoDefault(false);
    button_->setDefault(true);
    connect(button_, &QPushButton::clicked, this, [this] {
        if (model_->phase().kind == DaemonOnboardingPhase::Kind::awaitingApproval)
            model_->approve();
        else
            model_->enableNow();
    });
    model_->onChange = [this] { refresh(); };
    refresh();
}

DaemonOnboardingView::~DaemonOnboardingView() {
    model_->onChange = nullptr;
    if (appeared_) model_->disappear();
}

void DaemonOnboardingView::showEvent(QShowEvent*) {
    if (appeared_) return;
    appeared_ = true;
    model_->appear();
    refresh();
}

void DaemonOnboardingView::hideEvent(QHideEvent*) {
    if (!appeared_) return;
    appeared_ = false;
    model_->disappear();
}

void DaemonOnboardingView::refresh() {
    using K = DaemonOnboardingPhase::Kind;
    const auto& phase = model_->phase();
    artwork_->setPhase(phase.kind);
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.65);
    QPalette messagePalette = message_->palette();
    messagePalette.setColor(QPalette::WindowText, secondary);
    message_->setPalette(messagePalette);
    QPalette errorPalette = error_->palette();
    errorPalette.setColor(QPalette::WindowText, named(PaletteColor::failure));
    error_->setPalette(errorPalette);
    QFont messageFont = message_->font();
    messageFont.setPixelSize(13);
    message_->setFont(messageFont);
    switch (phase.kind) {
        case K::needsInstall:
            title_->setText(text("Enable Korvel Background Item"));
            message_->setText(text("Korvel needs to enable a background service to provide realtime system "
                                   "performance statistics while the app is running."));
            button_->setText(text("Enable Now"));
            button_->setVisible(true);
            setButtonEnabled(!model_->isInstalling());
            break;
        case K::awaitingApproval:
            title_->setText(text("Approve Background Item"));
            message_->setText(text("An administrator needs to allow the Korvel background service. Choose Approve "
                                   "and authenticate to enable it."));
            button_->setText(text("Approve"));
            button_->setVisible(true);
            setButtonEnabled(!model_->isInstalling());
            break;
        case K::completed:
            title_->setText(text("All done!"));
            message_->setText(text("Korvel is now monitoring performance in real-time."));
            button_->setVisible(false);
            break;
    }
    error_->setVisible(phase.kind == K::needsInstall && phase.message.has_value());
    if (phase.message) error_->setText(QString::fromStdString(*phase.message));
    update();
}

void DaemonOnboardingView::setButtonEnabled(bool enabled) {
    if (enabled == button_->isEnabled()) return;
    if (!enabled) {
        // Disabled, the button loses the focus and nothing else on the screen takes it: it gets it back when it
        // can be pressed again, with the keyboard's ring if it had it, so the key that pressed it presses it again.
        const auto* ring = platform::KeyboardFocusRing::of(button_);
        focusReturn_.reset();
        if (button_->hasFocus())
            focusReturn_ = ring && ring->isShown() ? Qt::OtherFocusReason : Qt::MouseFocusReason;
        button_->setEnabled(false);
        return;
    }
    button_->setEnabled(true);
    const auto reason = std::exchange(focusReturn_, std::nullopt);
    if (reason && button_->isVisibleTo(window()) && !window()->focusWidget()) button_->setFocus(*reason);
}

void DaemonOnboardingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool dark = platform::Appearance::current().dark;
    QLinearGradient background(0, 0, 0, height());
    const QColor base = palette().color(QPalette::Window);
    background.setColorAt(0, dark ? base.lighter(118) : base.lighter(104));
    background.setColorAt(1, base);
    p.fillRect(rect(), background);
}

}  // namespace korvel
