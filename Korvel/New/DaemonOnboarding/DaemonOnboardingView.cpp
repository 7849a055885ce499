/*
 * Turns the state of the onboarding model into a fixed-size sheet with artwork, texts, an error
 * line and one button. Clicks and show or hide events go down to the model. Its `onChange` comes
 * back into `refresh()`, which compares the model's phase with `shownKind_` and `errorShown_` and
 * animates only what differs. The error line and the button are not in the layout: two empty slots
 * hold their room, animated values drive the slots' heights, and an event filter lays the widgets
 * over the slots as these move. The model calls back through a plain `this`, so the destructor has
 * to cut that link.
 */
#include "Korvel/New/DaemonOnboarding/DaemonOnboardingView.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Korvel/LocalizedText/TextLookup.hpp"
#include "Korvel/New/DaemonOnboarding/OnboardingArtwork.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "Platform/UI/Views/PlainText.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace korvel {

namespace {

using Kind = DaemonOnboardingPhase::Kind;
using platform::PaletteColor;
using platform::ViewAnimation;
using platform::ViewFade;

// The screen's texts are looked up by their English text, which is also their key.
QString text(std::string_view english) {
    return QString::fromStdString(LocalizedString::lookup(english, english, {}));
}

// The message goes in as an argument, so the lookup key stays the same whatever the error says.
QString errorLine(const std::string& message) {
    return QString::fromStdString(LocalizedString::lookup("Error: %@", "Error: %@", {message}));
}

QColor named(PaletteColor color) { return platform::palettecolor::resolve(color); }

// The room between the texts, the error line and the button.
constexpr int gap = 16;

// The artwork of a phase, made anew at each entry into it (the preview and the completion start over).
QWidget* makeArtwork(Kind kind, QWidget* parent) {
    switch (kind) {
    case Kind::needsInstall: {
        auto* shield = new SymbolArtwork("bolt.shield.fill", parent);
        shield->setObjectName("needsInstall artwork");
        return shield;
    }
    case Kind::awaitingApproval: {
        // The preview has a fixed size, so a holder fills the stack's cell and centres it. The
        // other two artworks fill the cell themselves and paint around its centre.
        auto* holder = new QWidget(parent);
        holder->setObjectName("awaitingApproval artwork");
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new LoginItemPreview(holder), 0, Qt::AlignCenter);
        return holder;
    }
    case Kind::completed: {
        auto* completion = new CompletionArtwork(parent);
        completion->setObjectName("completed artwork");
        return completion;
    }
    }
    return nullptr;
}

}  // namespace

// The error line and the button are children of the view itself and are made after the text block
// and the slots, so they are stacked above them.
DaemonOnboardingView::DaemonOnboardingView(std::shared_ptr<DaemonManaging> manager, std::function<void()> onComplete,
                                           ShellScheduler scheduler, QWidget* parent)
    : QWidget(parent),
      model_(std::make_shared<DaemonOnboardingModel>(std::move(manager), std::move(onComplete), std::move(scheduler))),
      artworkArea_(new QWidget(this)), artworkStack_(new QStackedLayout(artworkArea_)), textBlock_(new QWidget(this)),
      title_(new QLabel(textBlock_)), message_(new QLabel(textBlock_)), errorSlot_(new QWidget(this)),
      buttonSlot_(new QWidget(this)), error_(new QLabel(this)), button_(new QPushButton(this)) {
    setFixedSize(500, 380);
    // The error is the service manager's or the authorisation agent's own words.
    for (QLabel* label : {title_, message_, error_}) platform::showAsPlainText(*label);
    // With StackAll the old and the new artwork are both visible in the same place, which the
    // cross-fade needs. The default mode shows one widget at a time.
    artworkStack_->setStackingMode(QStackedLayout::StackAll);
    artworkArea_->setMinimumHeight(130);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 32);
    layout->setSpacing(0);
    layout->addWidget(artworkArea_, 1);
    layout->addSpacing(gap);
    auto* texts = new QVBoxLayout(textBlock_);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(8);
    texts->addWidget(title_);
    texts->addWidget(message_);
    texts->addStretch(1);
    // At least the room of a title and two lines, and more when the text needs it: a fixed height cut the
    // second line's descenders.
    textBlock_->setMinimumHeight(80);
    layout->addWidget(textBlock_);
    layout->addWidget(errorSlot_);
    layout->addWidget(buttonSlot_);
    // The slots start without height, so neither the error line nor the button takes room until
    // `refresh()` asks for it. The layout moves the slots later, on its own, and the filter is how
    // the view learns of it.
    for (QWidget* slot : {errorSlot_, buttonSlot_}) {
        slot->setFixedHeight(0);
        slot->installEventFilter(this);
    }
    // The animated value is fractional and a widget's height is whole pixels, hence the rounding.
    // Each new height makes the layout run again, which moves everything above the slot.
    errorHeight_.setOnChange([this] { errorSlot_->setFixedHeight(static_cast<int>(std::lround(errorHeight_.value()))); });
    buttonHeight_.setOnChange(
        [this] { buttonSlot_->setFixedHeight(static_cast<int>(std::lround(buttonHeight_.value()))); });
    for (QLabel* label : {title_, message_, error_}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    message_->setObjectName("message");
    error_->setObjectName("error");
    // Matches `errorShown_` starting as false: `refresh()` touches the visibility only when the
    // two states differ.
    error_->hide();
    QFont titleFont = title_->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    QFont messageFont = message_->font();
    messageFont.setPixelSize(13);
    message_->setFont(messageFont);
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
    // One connection serves both titles, since the action is chosen from the phase at the time of
    // the click.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (model_->phase().kind == Kind::awaitingApproval)
            model_->approve();
        else
            model_->enableNow();
    });
    model_->onChange = [this] { refresh(); };
    // The first refresh finds `shownKind_` empty and so sets everything up without animation.
    // Later ones animate.
    refresh();
}

DaemonOnboardingView::~DaemonOnboardingView() {
    // The model is shared and may outlive the view, so the callback that captures `this` is
    // cleared first.
    model_->onChange = nullptr;
    for (QWidget* slot : {errorSlot_, buttonSlot_}) slot->removeEventFilter(this);
    // The base class's destructor no longer reaches this class's `hideEvent`, so a view destroyed
    // while shown has to end the model's appearance here.
    if (appeared_) model_->disappear();
}

void DaemonOnboardingView::showEvent(QShowEvent*) {
    // `appeared_` pairs the calls: the model gets one `disappear()` for each `appear()`, even if
    // Qt sends several show or hide events in a row.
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

bool DaemonOnboardingView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == errorSlot_ || watched == buttonSlot_) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeOverSlots();
    // The event is only observed. The base class's answer lets it go on to the slot.
    return QWidget::eventFilter(watched, event);
}

void DaemonOnboardingView::placeOverSlots() {
    // Each lies on its slot's lower edge, so it stays in place while the slot grows or shrinks and what lies
    // above moves.
    const QRect errorSlot = errorSlot_->geometry();
    const int errorHeight = error_->heightForWidth(errorSlot.width());
    // `bottom()` is the last row inside a rectangle, so `bottom() + 1` is its lower edge, also at
    // height 0. With a button 32 high, a full slot runs from 300 to 348 and the button's top is
    // 348 - 32 = 316. With the slot closed at 348 the top is still 316.
    error_->setGeometry(errorSlot.x(), errorSlot.bottom() + 1 - errorHeight, errorSlot.width(), errorHeight);
    const QRect buttonSlot = buttonSlot_->geometry();
    const QSize button = button_->sizeHint().expandedTo(button_->minimumSize());
    button_->setGeometry(buttonSlot.x() + (buttonSlot.width() - button.width()) / 2,
                         buttonSlot.bottom() + 1 - button.height(), button.width(), button.height());
}

void DaemonOnboardingView::setTexts(Kind kind) {
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.65);
    QPalette messagePalette = message_->palette();
    messagePalette.setColor(QPalette::WindowText, secondary);
    message_->setPalette(messagePalette);
    switch (kind) {
    case Kind::needsInstall:
        title_->setText(text("Enable Korvel Background Item"));
        message_->setText(text("Korvel needs to enable a background service to provide realtime system "
                               "performance statistics while the app is running."));
        button_->setText(text("Enable Now"));
        break;
    case Kind::awaitingApproval:
        title_->setText(text("Approve Background Item"));
        message_->setText(text("An administrator needs to allow the Korvel background service. Choose Approve "
                               "and authenticate to enable it."));
        button_->setText(text("Approve"));
        break;
    // The button keeps its old title here, because it is still readable while it fades out.
    case Kind::completed:
        title_->setText(text("All done!"));
        message_->setText(text("Korvel is now monitoring performance in real-time."));
        break;
    }
}

void DaemonOnboardingView::fadeOutPicture(QWidget* widget, const char* name) {
    // `isVisibleTo` asks whether the widget itself is hidden within the view, so a hidden widget
    // leaves no picture behind.
    if (!widget->isVisibleTo(this) || !platform::MotionPreference::animationsEnabled()) return;
    auto* picture = new QLabel(this);
    picture->setObjectName(name);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture freezes the old look, so the real widget can take its new content at once. It
    // must therefore be taken before `setTexts()`.
    picture->setPixmap(widget->grab());
    picture->setGeometry(QRect(widget->mapTo(this, QPoint(0, 0)), widget->size()));
    picture->show();
    picture->raise();
    ViewFade::fade(picture, 0, ViewAnimation::easeInOut(fadeDuration), [picture](bool) { picture->deleteLater(); });
}

void DaemonOnboardingView::changeArtwork(Kind kind, bool animated) {
    QPointer<QWidget> old = artwork_;
    QWidget* next = makeArtwork(kind, artworkArea_);
    artworkStack_->addWidget(next);
    next->show();
    artwork_ = next;
    // The first artwork has nothing to replace and stands at full opacity at once.
    if (!old) return;
    if (!animated) {
        delete old.data();
        return;
    }
    ViewFade::set(next, 0);
    ViewFade::fade(next, 1, ViewAnimation::easeInOut(fadeDuration));
    // The guarded pointer is captured by value: the old artwork may be destroyed before its fade
    // ends, and the callback then does nothing.
    ViewFade::fade(old, 0, ViewAnimation::easeInOut(fadeDuration), [old](bool) {
        if (old) old->deleteLater();
    });
}

void DaemonOnboardingView::refresh() {
    const auto& phase = model_->phase();
    const bool animated = shownKind_.has_value();
    const auto fade = animated ? std::optional(ViewAnimation::easeInOut(fadeDuration)) : std::nullopt;
    const auto move = animated ? std::optional(ViewAnimation::easeInOut(moveDuration)) : std::nullopt;
    // The view's width less the two side margins of 20, so 460. The slot's own width may not be
    // laid out yet when the error's height is needed.
    const int width = 500 - 40;
    // An empty `shownKind_` differs from every kind, so the first refresh always comes in here.
    if (phase.kind != shownKind_) {
        // The texts, the artwork and the button of the old phase fade out where they are as the new ones fade in.
        const bool hadButton = shownKind_ && *shownKind_ != Kind::completed;
        const bool hasButton = phase.kind != Kind::completed;
        if (animated) fadeOutPicture(textBlock_, "outgoing texts");
        // A picture is needed only when one title replaces another. When the button goes away, the
        // real one fades out below.
        if (animated && hadButton && hasButton) fadeOutPicture(button_, "outgoing button");
        setTexts(phase.kind);
        if (animated) {
            ViewFade::set(textBlock_, 0);
            ViewFade::fade(textBlock_, 1, fade);
        }
        changeArtwork(phase.kind, animated);
        if (hasButton) {
            button_->setVisible(true);
            if (animated) ViewFade::set(button_, 0);
            ViewFade::fade(button_, 1, fade);
        } else if (hadButton) {
            ViewFade::fade(button_, 0, fade, [this](bool finished) {
                // The phase may have changed again during the fade. The button is hidden only if
                // the fade ran to its end and the phase still has no button.
                if (finished && model_->phase().kind == Kind::completed) button_->setVisible(false);
            });
        } else {
            // Reached only when the very first phase is `completed`: the button has never been
            // shown and just has to stay hidden.
            button_->setVisible(false);
        }
        const int buttonHeight = button_->sizeHint().expandedTo(button_->minimumSize()).height();
        // The slot includes the gap above the button: 16 + 32 = 48 for a button of the minimum
        // height, and 0 without one.
        buttonHeight_.set(hasButton ? gap + buttonHeight : 0, move);
        shownKind_ = phase.kind;
    }
    if (phase.kind != Kind::completed) setButtonEnabled(!model_->isInstalling());

    QPalette errorPalette = error_->palette();
    errorPalette.setColor(QPalette::WindowText, named(PaletteColor::failure));
    error_->setPalette(errorPalette);
    const bool errorShown = phase.kind == Kind::needsInstall && phase.message.has_value();
    // The text is set before the height is measured, as the wrapping decides the height. It is not
    // cleared when the error goes, so the line fades out with its words.
    if (errorShown) error_->setText(errorLine(*phase.message));
    // If an error is already on screen and its text changes, the slot takes the new height without
    // the move animation.
    if (errorShown) errorHeight_.set(gap + error_->heightForWidth(width), errorShown_ ? std::nullopt : move);
    if (errorShown != errorShown_) {
        errorShown_ = errorShown;
        if (errorShown) {
            error_->setVisible(true);
            ViewFade::set(error_, 0);
            ViewFade::fade(error_, 1, fade);
        } else {
            errorHeight_.set(0, move);
            ViewFade::fade(error_, 0, fade, [this](bool finished) {
                // A new error may arrive while the old one fades out. `errorShown_` is then true
                // again and the line must stay visible.
                if (finished && !errorShown_) error_->setVisible(false);
            });
        }
    }
    // The filter alone is not enough: a new title can change the button's width while its slot
    // keeps its place and size, and then no event comes.
    placeOverSlots();
    update();
}

void DaemonOnboardingView::setButtonEnabled(bool enabled) {
    // `refresh()` runs at every model change. Without this return, a repeated call would overwrite
    // the remembered focus once the disabled button has lost it.
    if (enabled == button_->isEnabled()) return;
    if (!enabled) {
        // Disabled, the button loses the focus and nothing else on the screen takes it: it gets it back when it
        // can be pressed again, with the keyboard's ring if it had it, so the key that pressed it presses it again.
        const auto* ring = platform::KeyboardFocusRing::of(button_);
        focusReturn_.reset();
        // Read before `setEnabled(false)`, which takes the focus away.
        if (button_->hasFocus())
            focusReturn_ = ring && ring->isShown() ? Qt::OtherFocusReason : Qt::MouseFocusReason;
        button_->setEnabled(false);
        return;
    }
    button_->setEnabled(true);
    // Taken and emptied in one step, so one disabling gives the focus back at most once. If
    // another widget in the window has the focus by now, it keeps it.
    const auto reason = std::exchange(focusReturn_, std::nullopt);
    if (reason && button_->isVisibleTo(window()) && !window()->focusWidget()) button_->setFocus(*reason);
}

void DaemonOnboardingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Paints the whole rectangle rather than the exposed part, because the gradient is laid out
    // over the sheet's full height.
    onboardingbackground::paint(p, rect());
}

}  // namespace korvel
