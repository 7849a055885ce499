/*
 * Draws the animated symbols of the overlays and places them in a loading panel and a message
 * panel. One progress value running from 0 to 1 drives each symbol: every change asks for a
 * repaint, and paintEvent() works out the whole picture from that value and the kind, keeping
 * nothing between frames. Each play carries a number, which lets a late completion notice that
 * another play or a stop has replaced it. The panels start plays from their setup(); the message
 * panel also hands its model's completion to a scheduler once the play ends.
 */
#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QConicalGradient>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "BrenlowFoundation/Extensions/MainQueueDelay.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"

namespace korvel {

namespace {

// The shifted seed makes the result depend on order, so two fields that swap their values normally
// give a different hash.
std::size_t mix(std::size_t seed, std::size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The part of `progress` that falls between `from` and `to`, as 0 to 1.
double phase(double progress, double from, double to) { return clamp01((progress - from) / (to - from)); }

// Starts fast and slows towards the end: 0.5 gives 0.75, while 0 and 1 stay as they are.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

// Resolved anew at each paint, so a changed system colour shows with the next frame. Kinds without
// a colour of their own take the accent colour.
QColor colorFor(KorvelAnimationKind kind) {
    using platform::SystemColor;
    switch (kind) {
    case KorvelAnimationKind::success: return platform::systemcolor::resolve(SystemColor::systemGreen);
    case KorvelAnimationKind::error: return platform::systemcolor::resolve(SystemColor::systemRed);
    case KorvelAnimationKind::heart: return platform::systemcolor::resolve(SystemColor::systemPink);
    default: return platform::systemcolor::resolve(SystemColor::controlAccent);
    }
}

QLabel* makeLabel(QWidget* parent, int pointSize, QFont::Weight weight) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

}  // namespace

bool korvelanimationkind::repeats(KorvelAnimationKind kind) { return korvelanimation::animation(kind).loops; }

double korvelanimationkind::duration(KorvelAnimationKind kind) { return korvelanimation::animation(kind).duration; }

OverlayAnimationView::OverlayAnimationView(QWidget* parent) : QWidget(parent) {
    // Clicks go through the symbol to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    progress_.setOnChange([this] { update(); });
}

void OverlayAnimationView::play(KorvelAnimationKind kind, Completion completion) {
    // The running play is ended first, so its completion hears false before the new kind and
    // completion replace the old ones.
    if (playing_) end(false);
    kind_ = kind;
    completion_ = std::move(completion);
    playing_ = true;
    runPlay(++plays_);
}

// Runs one pass from 0 to 1. A repeating kind calls this again from its own completion with the
// same play number, so all its passes count as one play and its completion is not called between
// them.
void OverlayAnimationView::runPlay(std::uint64_t play) {
    // Jumps back without animation; after a finished pass the value still stands at 1.
    progress_.set(0.0, std::nullopt);
    // True only while the call below is still on the stack, which is how the completion tells an
    // immediate end from a later one.
    starting_ = true;
    progress_.set(1.0, platform::ViewAnimation::linear(korvelanimationkind::duration(*kind_)), [this, play] {
        if (play != plays_ || !playing_) return;  // a later play or a stop took over
        if (!korvelanimationkind::repeats(*kind_)) {
            end(true);
        } else if (!starting_) {
            runPlay(play);
        }
        // A play that ends while it is being started took no time (animation switched off): a repeating kind
        // then rests at its end picture instead of starting over at once, again and again.
    });
    starting_ = false;
}

// Goes on from the value at which stop() froze the picture. The stopped play has already handed
// out its completion, so a resumed one reports to nobody.
void OverlayAnimationView::resume() {
    if (!kind_ || playing_) return;
    const double from = progress_.value();
    // Nothing is left to run at the end value, so the kind plays from the beginning.
    if (from >= 1) {
        play(*kind_);
        return;
    }
    playing_ = true;
    // A fresh number keeps a late completion of the stopped run from acting on this one.
    const std::uint64_t play = ++plays_;
    // Only the remaining share of the time is used, which keeps the speed: stopped at 0.25, a 2 s
    // animation runs for another 1.5 s. A repeating kind then continues with full passes through
    // runPlay().
    progress_.set(1.0, platform::ViewAnimation::linear(korvelanimationkind::duration(*kind_) * (1 - from)),
                  [this, play] {
                      if (play != plays_ || !playing_) return;
                      if (korvelanimationkind::repeats(*kind_))
                          runPlay(play);
                      else
                          end(true);
                  });
}

void OverlayAnimationView::stop() {
    if (playing_) end(false);
}

// The state is cleared and the completion moved out before it is called, so it runs once at most
// and may itself start a new play without having that play's completion wiped.
void OverlayAnimationView::end(bool finished) {
    playing_ = false;
    auto completion = std::move(completion_);
    completion_ = {};
    // Setting the present value without animation freezes the picture there, and resume() reads it
    // later. playing_ is already false, so a pass completion arriving now returns early.
    if (!finished) progress_.set(progress_.value(), std::nullopt);
    if (completion) completion(finished);
}

void OverlayAnimationView::paintEvent(QPaintEvent*) {
    // Nothing is drawn before the first play. The kind outlives a stop, so the last picture stays
    // visible.
    if (!kind_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // Centres the largest square that fits: in a view of 200 by 100 the side is 100 and the
    // drawing moves 50 to the right.
    painter.translate((width() - side) / 2, (height() - side) / 2);
    painter.scale(side / 100, side / 100);  // draw on a 100 by 100 grid
    const double t = progress_.value();
    const QColor color = colorFor(*kind_);
    QPen pen(color, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QRectF ring(8, 8, 84, 84);
    switch (*kind_) {
    case KorvelAnimationKind::success:
    case KorvelAnimationKind::error: {
        QColor fill = color;
        fill.setAlphaF(0.14 * easeOut(phase(t, 0, 0.45)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(ring);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(pen);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one
        // starts at the top and its negative span runs clockwise: at t = 0.225 the phase is 0.5,
        // eased to 0.75, so three quarters of the ring are drawn.
        painter.drawArc(ring, 90 * 16, -static_cast<int>(360 * 16 * easeOut(phase(t, 0, 0.45))));
        QPainterPath mark;
        if (*kind_ == KorvelAnimationKind::success) {
            mark.moveTo(30, 52);
            mark.lineTo(44, 65);
            mark.lineTo(71, 37);
        } else {
            mark.moveTo(35, 35);
            mark.lineTo(65, 65);
            mark.moveTo(65, 35);
            mark.lineTo(35, 65);
        }
        // Starts at 0.4, a little before the ring closes at 0.45, and is complete at 0.85; the
        // finished symbol then rests until 1.
        const double drawn = easeOut(phase(t, 0.4, 0.85));
        if (drawn > 0) {
            // Only the drawn share of the mark: a dash as long as that share of its length.
            const double length = mark.length();
            QPen markPen = pen;
            markPen.setWidthF(7);
            // Dash lengths are counted in pen widths, hence the division by 7, which must match
            // the width set above. The gap is longer than the whole mark, so no second dash
            // appears. The check mark is about 58 long: at 0.5 the dash covers 29 units, or 4.1
            // widths.
            markPen.setDashPattern({drawn * length / 7, length / 7 + 1});
            painter.setPen(markPen);
            painter.drawPath(mark);
        }
        break;
    }
    case KorvelAnimationKind::rippleLoading: {
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            // Three rings, a third of a cycle apart: at t = 0.5 they stand at 0.5, 0.83 and 0.17.
            // The values at t = 0 and t = 1 are the same, so the loop has no visible seam.
            const double p = std::fmod(t + i / 3.0, 1.0);
            QColor c = color;
            // A ring has faded to nothing when it reaches its full radius of 46, which hides its
            // jump back to 10.
            c.setAlphaF(0.9 * (1 - p));
            painter.setPen(QPen(c, 4));
            const double r = 10 + 36 * easeOut(p);
            painter.drawEllipse(QPointF(50, 50), r, r);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(50, 50), 8, 8);
        break;
    }
    case KorvelAnimationKind::radar: {
        QColor faint = color;
        faint.setAlphaF(0.35);
        painter.setPen(QPen(faint, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        painter.drawEllipse(QRectF(29, 29, 42, 42));
        const double angle = -360 * t;  // clockwise
        // Gradient angles grow anticlockwise, so adding 90 puts the start at the top, and the
        // colours from 0 to 0.25 trail a quarter turn behind the clockwise hand. The clear stop at
        // 1 gives the sweep a sharp front edge.
        QConicalGradient sweep(QPointF(50, 50), angle + 90);
        QColor head = color;
        head.setAlphaF(0.55);
        QColor tail = color;
        tail.setAlphaF(0);
        sweep.setColorAt(0, head);
        sweep.setColorAt(0.25, tail);
        sweep.setColorAt(1, tail);
        painter.setPen(Qt::NoPen);
        painter.setBrush(sweep);
        painter.drawEllipse(ring);
        // The same angle as the gradient's start, so the hand lies on the front edge of the sweep.
        // The sine is subtracted because y grows downwards: at t = 0.25 the angle is 0 and the
        // hand points to (92, 50).
        const double rad = (angle + 90) * std::numbers::pi / 180;
        painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(50, 50), QPointF(50 + 42 * std::cos(rad), 50 - 42 * std::sin(rad)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(50, 50), 4, 4);
        break;
    }
    case KorvelAnimationKind::envelope: {
        // The envelope grows in, its flap folds down over it, and three strokes behind it send it off.
        const double grow = easeOut(phase(t, 0, 0.3));
        // Moving to (50, 54), the middle of the body, and back makes the envelope grow about its
        // own centre and not about the corner of the grid.
        painter.translate(50, 54);
        painter.scale(0.85 + 0.15 * grow, 0.85 + 0.15 * grow);
        painter.translate(-50, -54);
        painter.setOpacity(grow);
        const QRectF body(18, 32, 64, 44);
        QColor fill = color;
        fill.setAlphaF(0.16);
        painter.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(fill);
        painter.drawRoundedRect(body, 6, 6);
        // The flap's tip goes from above the envelope (open) to its middle (closed).
        const double fold = easeOut(phase(t, 0.3, 0.65));
        // Halfway through the fold's time the eased value is 0.75, and the tip stands at 14 + 44 *
        // 0.75 = 47.
        const double tipY = 14 + (58 - 14) * fold;
        QPainterPath flap;
        flap.moveTo(body.left() + 2, body.top() + 2);
        flap.lineTo(50, tipY);
        flap.lineTo(body.right() - 2, body.top() + 2);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(flap);
        const double send = phase(t, 0.65, 1.0);
        for (int i = 0; i < 3; ++i) {
            // The strokes start one after another. The factor 1.6 leaves room for the delays: the
            // third begins at send = 0.375 and reaches exactly 1.6 - 0.6 = 1 at the end.
            const double line = easeOut(clamp01(send * 1.6 - i * 0.3));
            if (line <= 0) continue;
            QColor c = color;
            c.setAlphaF(0.8 * line);
            painter.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
            const double y = 44 + i * 10;
            // The right end stays at x = 12 while the left end moves out to x = 2.
            painter.drawLine(QPointF(12 - 10 * line, y), QPointF(12, y));
        }
        break;
    }
    case KorvelAnimationKind::checkStripes: {
        // A disc grows in with light stripes running across it, and a white check mark is drawn over it.
        const double grow = easeOut(phase(t, 0, 0.3));
        const double radius = 42 * (0.6 + 0.4 * grow);
        QPainterPath disc;
        disc.addEllipse(QPointF(50, 50), radius, radius);
        painter.setOpacity(grow);
        painter.fillPath(disc, color);
        // The clip must cover the stripes alone; restore() lifts it before the check mark is
        // drawn.
        painter.save();
        painter.setClipPath(disc);
        // The stripes lighten whatever accent the disc wears: white, faint, in either appearance.
        QColor stripe(Qt::white);
        stripe.setAlpha(46);
        painter.setPen(QPen(stripe, 8));
        // The stripes repeat every 16 units, so a shift of 32 is two whole periods, and the
        // pattern comes to rest looking as it began.
        const double offset = 32 * easeOut(phase(t, 0, 0.8));
        for (double x = -100 + offset; x < 200; x += 16) painter.drawLine(QPointF(x, 0), QPointF(x - 100, 100));
        painter.restore();
        QPainterPath mark;
        mark.moveTo(31, 51);
        mark.lineTo(44, 64);
        mark.lineTo(70, 37);
        const double drawn = easeOut(phase(t, 0.35, 0.8));
        if (drawn > 0) {
            const double length = mark.length();
            QPen markPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            // Same dash method as above, divided by 8 because this pen is 8 wide.
            markPen.setDashPattern({drawn * length / 8, length / 8 + 1});
            painter.setPen(markPen);
            painter.drawPath(mark);
        }
        break;
    }
    case KorvelAnimationKind::heart: {
        // Half a sine wave: nothing at t = 0, full at 0.25 and back to nothing at 0.5, after which
        // the heart keeps its size.
        const double beat = std::sin(std::numbers::pi * phase(t, 0, 0.5));
        // Grows from 0.8 to 1 while the beat adds up to 0.12; at t = 0.25 the two give about 1.11.
        const double scale = 0.8 + 0.2 * easeOut(phase(t, 0, 0.3)) + 0.12 * beat;
        painter.translate(50, 52);
        painter.scale(scale, scale);
        QPainterPath heart;
        heart.moveTo(0, 30);
        heart.cubicTo(-52, -4, -26, -44, 0, -18);
        heart.cubicTo(26, -44, 52, -4, 0, 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(heart);
        break;
    }
    }
}

std::size_t LoadingOverlayView::Model::hashValue() const {
    std::size_t seed = std::hash<QString>{}(title);
    seed = mix(seed, message ? std::hash<QString>{}(*message) : 1);
    // An absent value is mixed in as 1. The offset of 2 keeps the enumerators with the values 0
    // and 1 from being taken for an absent animation.
    seed = mix(seed, animation ? static_cast<std::size_t>(*animation) + 2 : 1);
    return mix(seed, progress ? std::hash<double>{}(*progress) : 1);
}

LoadingOverlayView::LoadingOverlayView(QWidget* parent)
    : QWidget(parent), animationView_(new OverlayAnimationView(this)), titleLabel_(makeLabel(this, 15, QFont::DemiBold)),
      messageLabel_(makeLabel(this, 12, QFont::Normal)), progressBar_(new QProgressBar(this)) {
    setObjectName("LoadingOverlayView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 26);
    layout->setSpacing(8);
    animationView_->setFixedSize(72, 72);
    layout->addWidget(animationView_, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(titleLabel_);
    messageLabel_->setForegroundRole(QPalette::PlaceholderText);
    // Room for one line is kept even when the message is empty, so the layout does not lose that
    // line.
    messageLabel_->setMinimumHeight(messageLabel_->fontMetrics().height());
    layout->addWidget(messageLabel_);
    layout->addStretch(1);
    progressBar_->setRange(0, 100);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(6);
    layout->addWidget(progressBar_);
}

void LoadingOverlayView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    messageLabel_->setText(model.message.value_or(QString()));
    // A model without an animation leaves the current one running; a model with one starts it from
    // the beginning, even if the kind is the same.
    if (model.animation) animationView_->play(*model.animation);
    if (model.progress) {
        // An earlier model without progress may have left the range at 0 to 0, so it is set again
        // before the value.
        progressBar_->setRange(0, 100);
        // Clamped before rounding: 0.426 shows as 43, and 1.7 as 100.
        progressBar_->setValue(static_cast<int>(std::lround(clamp01(*model.progress) * 100)));
    } else {
        progressBar_->setRange(0, 0);  // Qt's indeterminate bar, animated by the style
    }
}

std::size_t MessageOverlayView::Model::hashValue() const {
    // The completion is left out, since a std::function cannot be hashed; models that differ in it
    // alone share a hash.
    return mix(static_cast<std::size_t>(animation), message ? std::hash<QString>{}(*message) : 1);
}

MessageOverlayView::MessageOverlayView(QWidget* parent)
    : QWidget(parent), titleLabel_(makeLabel(this, 14, QFont::DemiBold)), artworkContainer_(new QWidget(this)),
      animationView_(new OverlayAnimationView(artworkContainer_)),
      continueButton_(new QPushButton(QString::fromStdString(LocalizedString::generalOk()), this)) {
    setObjectName("MessageOverlayView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(14);
    layout->addStretch(1);
    artworkContainer_->setFixedSize(88, 88);
    layout->addWidget(artworkContainer_, 0, Qt::AlignHCenter);
    // At most four lines of message.
    titleLabel_->setMaximumHeight(titleLabel_->fontMetrics().lineSpacing() * 4);
    layout->addWidget(titleLabel_);
    layout->addStretch(1);
    layout->addWidget(continueButton_, 0, Qt::AlignHCenter);
    continueButton_->hide();
    animationView_->hide();
    connect(continueButton_, &QPushButton::clicked, this, [this] { okPress(); });
    // The default scheduler runs the work on the main queue after the given delay.
    scheduler_ = [](double seconds, std::function<void()> work) { brenlow::asyncOnMainAfter(seconds, std::move(work)); };
}

QSize MessageOverlayView::sizeHint() const {
    // Asks isHidden(), not isVisible(): the latter is also false while the overlay itself is not
    // on screen, and the hint would then miss the button's height.
    return {280, continueButton_->isHidden() ? 200 : 240};
}

void MessageOverlayView::setPressedContinueCallback(std::function<void()> callback) {
    pressedContinue_ = std::move(callback);
    // An empty callback hides the button again, so it shows only when a press has something to
    // call.
    continueButton_->setVisible(static_cast<bool>(pressedContinue_));
}

void MessageOverlayView::okPress() {
    if (pressedContinue_) pressedContinue_();
}

// Clears the artwork container, starts the play and puts the animation view back in, filling the
// container.
void MessageOverlayView::setup(const Model& model) {
    titleLabel_->setText(model.message.value_or(QString()));
    for (QObject* child : artworkContainer_->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->hide();
            widget->setParent(nullptr);
            // The animation view is used again below and must survive. Other artwork is deleted
            // from the event loop, not in the middle of this call.
            if (widget != animationView_) widget->deleteLater();
            // Taking the widget out of its parent changes the very list this loop walks, so the
            // loop must end here; one widget is removed per set-up.
            break;
        }
    // Each play's completion keeps its own model: a later set-up does not cancel an earlier one.
    auto completion = model.animationCompletion;
    Scheduler scheduler = scheduler_;
    // The finished flag is ignored, so a play cut short by the next set-up still schedules its
    // completion. The lambda holds copies of the completion and the scheduler and does not touch
    // this view.
    animationView_->play(model.animation, [completion, scheduler](bool) {
        if (completion && scheduler) scheduler(completionDelay, completion);
    });
    animationView_->setParent(artworkContainer_);
    animationView_->setGeometry(artworkContainer_->rect());
    // Changing a widget's parent hides it, so it has to be shown again explicitly.
    animationView_->show();
}

}  // namespace korvel
