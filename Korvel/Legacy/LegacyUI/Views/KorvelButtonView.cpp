/*
 * Draws a push button by hand and, separately, a label that fades between texts. Style and size
 * settle the colours, border width and height in one place, and painting resolves those colours
 * afresh, so a repaint is enough to pick up a change. Mouse, keyboard and accessibility presses
 * all end in the same `action` callback, which may be empty. The face is redrawn only when the
 * values it depends on differ from those last drawn, while the title is a child label laid over
 * it. The fading label swaps its text between a fade-out and a fade-in.
 */
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"

#include <algorithm>

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"
#include "Platform/UI/Animation/TimingFunction.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Views/FocusRing.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace korvel {

KorvelButtonView::KorvelButtonView(QWidget* parent)
    : QWidget(parent), textField_(new KeptLabel(this)), kept_(std::make_unique<KeptDrawing>()) {
    QFont font = textField_->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    textField_->setFont(font);
    textField_->setAlignment(Qt::AlignCenter);
    textField_->setTextFormat(Qt::PlainText);  // titles may name what the button acts on
    // Presses on the title must reach the button, which does its own tracking.
    textField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    platform::KeyboardFocusRing::attach(this, cornerRadius);
    // The lambda looks up `action` when it is invoked, so a callback assigned after construction
    // is still found.
    platform::markAsPushButton(this, [this] {
        if (action) action();
    });
    updateAppearance();
    resize(sizeHint());
}

// Defaulted here, where KeptDrawing is a complete type, as the deleter of its unique_ptr needs.
KorvelButtonView::~KorvelButtonView() = default;

std::uint64_t KorvelButtonView::drawCount() const { return kept_->drawCount(); }

void KorvelButtonView::setStyle(Style style) {
    style_ = style;
    updateAppearance();
    update();
}

void KorvelButtonView::setSize(Size size) {
    size_ = size;
    updateAppearance();
    update();
}

// Overwrites `borderColor`, `backgroundColor` and `borderWidth` on every style or size change, so
// custom values have to be set after those calls.
void KorvelButtonView::updateAppearance() {
    using platform::SystemColor;
    borderColor = platform::DynamicColor(SystemColor::separator);
    switch (style_) {
    case Style::primary:
        textColor_ = QColor(Qt::white);
        backgroundColor = platform::DynamicColor(SystemColor::controlAccent);
        borderWidth = 0;
        break;
    case Style::standard:
        textColor_ = SystemColor::controlText;
        backgroundColor = platform::DynamicColor(SystemColor::control);
        borderWidth = 1;
        break;
    case Style::destructive:
        textColor_ = QColor(Qt::white);
        backgroundColor = platform::DynamicColor(SystemColor::systemRed);
        borderWidth = 0;
        break;
    }
    // The same two heights appear in sizeHint and must change together with these.
    setFixedHeight(size_ == Size::standard ? 30 : 32);
}

// No title and an empty title look alike on screen; the size hint follows the text, hence the
// updateGeometry call.
void KorvelButtonView::setTitle(std::optional<QString> title) {
    title_ = std::move(title);
    textField_->setText(title_.value_or(QString()));
    setAccessibleName(title_.value_or(QString()));
    updateGeometry();
}

QSize KorvelButtonView::sizeHint() const {
    const int text = textField_->fontMetrics().horizontalAdvance(textField_->text());
    // The label gets 80% of the width, so the text is divided by 0.8: 100 pixels of text ask for
    // 125 + 8 = 133, of which the label receives 106. Texts up to 57 pixels stay at the minimum of
    // 80.
    return {std::max(80, static_cast<int>(std::ceil(text / 0.8)) + 8), size_ == Size::standard ? 30 : 32};
}

void KorvelButtonView::placeLabel() {
    const int width = static_cast<int>(this->width() * 0.8);
    textField_->setGeometry((this->width() - width) / 2, (height() - 16) / 2, width, 16);
}

void KorvelButtonView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLabel();
}

void KorvelButtonView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        highlighted_ = false;
        update();
    }
    QWidget::changeEvent(event);
}

void KorvelButtonView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    highlighted_ = true;
    mouseDown_ = true;
    update();
}

// Dragging off the button drops the highlight but keeps the press, so dragging back in lights it
// again.
void KorvelButtonView::mouseMoveEvent(QMouseEvent* event) {
    if (!isEnabled() || !mouseDown_) return;
    const bool over = rect().contains(event->position().toPoint());
    if (over == highlighted_) return;
    highlighted_ = over && mouseDown_;
    update();
}

void KorvelButtonView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled() || !mouseDown_) return;
    // The pressed state is reset before `action` runs, so the callback finds the button at rest; a
    // release outside the bounds resets it without acting.
    highlighted_ = false;
    mouseDown_ = false;
    update();
    if (rect().contains(event->position().toPoint()) && action) action();
}

void KorvelButtonView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Auto-repeat is left out so that holding a key down acts once; keys not handled here go on to
    // QWidget.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat() &&
        isEnabled()) {
        event->accept();
        if (action) action();
        return;
    }
    QWidget::keyPressEvent(event);
}


// Disabled wins over highlighted, and highlighted over the style's own colour. Without a
// background colour there is no fill, except while highlighted.
std::optional<QColor> KorvelButtonView::fillColor() const {
    if (!isEnabled()) {
        if (!backgroundColor) return std::nullopt;
        QColor dimmed = backgroundColor->resolve();
        dimmed.setAlphaF(0.35f);
        return dimmed;
    }
    if (highlighted_) return platform::systemcolor::resolve(platform::SystemColor::selectedControl);
    if (!backgroundColor) return std::nullopt;
    return backgroundColor->resolve();
}

void KorvelButtonView::paintEvent(QPaintEvent* event) {
    // The ring runs along the edge in the accent: a filled face (the primary's accent, the destructive red) steps
    // inside it so that the ring stands apart, as the default buttons' faces do.
    const auto* ring = platform::KeyboardFocusRing::of(this);
    const double inset = style_ != Style::standard && ring && ring->isShown() ? focusInset : 0;
    // Whatever value the drawing code starts to use should also become part of Drawn, or a change
    // to it will not mark the kept drawing stale.
    Drawn drawn{fillColor(), borderColor ? std::optional<QColor>(borderColor->resolve()) : std::nullopt, borderWidth,
                cornerRadius, inset};
    const bool stale = !(drawn == drawn_);
    if (stale) drawn_ = drawn;
    kept_->paint(*this, *event, stale, [this, drawn](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Shrinking the radius by the inset keeps the inner corners concentric with the outer
        // ones.
        const double radius = std::max(0.0, drawn.cornerRadius - drawn.inset);
        path.addRoundedRect(QRectF(rect()).adjusted(drawn.inset, drawn.inset, -drawn.inset, -drawn.inset), radius, radius);
        if (drawn.fill) painter.fillPath(path, *drawn.fill);
        if (drawn.border) {
            // Clipped to the shape, so only the inner half of the outline shows.
            painter.setClipPath(path);
            // Doubled because the clip hides the outer half: a border width of 1 uses a pen of 2
            // and shows 1.
            painter.setPen(QPen(*drawn.border, drawn.borderWidth > 0 ? drawn.borderWidth * 2 : 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    });
    QPalette palette = textField_->palette();
    const QColor text = textColor_.resolve();
    // Setting a palette makes the label repaint, so it is done only when the colour really
    // differs.
    if (palette.color(QPalette::WindowText) != text) {
        palette.setColor(QPalette::WindowText, text);
        textField_->setPalette(palette);
    }
}

void KorvelButtonView::hideEvent(QHideEvent* event) {
    kept_->clear();
    QWidget::hideEvent(event);
}

AnimatingTextField::AnimatingTextField(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

double AnimatingTextField::presentedAlpha() const { return platform::ViewFade::shown(this); }

void AnimatingTextField::changeStringValue(const QString& newText, bool animated, double duration) {
    if (text() == newText) return;
    if (!animated) {
        setText(newText);
        return;
    }
    animateChange([this, newText] { setText(newText); }, duration);
}

// Each half takes half of `duration`: 0.4 gives 0.2 out and 0.2 in. If a second call arrives
// during the first fade-out, the token moves from 1 to 2, and the first callback still applies its
// change but leaves the fade-in to the second.
void AnimatingTextField::animateChange(std::function<void()> change, double duration) {
    const auto token = ++token_;
    const auto easeOut = platform::ViewAnimation::timingCurve(platform::TimingFunction::easeOut(), duration * 0.5);
    QPointer<AnimatingTextField> self = this;
    platform::ViewFade::fade(this, 0, easeOut, [self, token, change = std::move(change), easeOut](bool) {
        // Has to come before `change`, which may use the label, as the one from changeStringValue
        // does.
        if (!self) return;
        change();  // the text is always swapped, also for a change a newer one superseded
        if (self->token_ == token) platform::ViewFade::fade(self, 1, easeOut);
    });
}

}  // namespace korvel
