/*
 * Draws and drives the TRIM card, with the drawing split between a spinner, a card widget and the
 * view that owns both. State enters through setup() for an immediate change or update() for an
 * animated one; both set the switch, the text and three glow values, and a change in a glow value
 * asks the card to repaint. When painting, the card reads those values back from its owner and
 * uses them as opacities for pictures it has cached. User flips travel the other way, from the
 * switch through switchPressed() to the callback, and leave the glow alone until the owner answers
 * with update().
 */
#include "Korvel/Modules/Storage/Trim/TrimView.hpp"

#include <cmath>
#include <optional>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/VisualizationViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/KorvelButtonView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Animation/AnimationLoop.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/ImageBlur.hpp"

namespace korvel {

using platform::SystemColor;
namespace systemcolor = platform::systemcolor;

namespace {

// Used for both the text change and the glow in update(), so the two run for the same time.
constexpr double glowDuration = 0.4;
constexpr int shadowRoom = 14;  // around the card, for its soft shadow

// Replaces the alpha the colour came with; it does not multiply it.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

/// The card's content colour: the background of unemphasised selected content.
QColor contentColor(const platform::Appearance& appearance) {
    return systemcolor::resolve(SystemColor::unemphasizedSelectedContentBackground, appearance);
}

// The lower corners stay square so that this half meets the one from roundedBottom() without a
// notch. Each round corner is a quadratic curve with the rectangle's own corner as its control
// point.
QPainterPath roundedTop(const QRectF& rect, double radius) {
    QPainterPath path;
    path.moveTo(rect.left(), rect.bottom());
    path.lineTo(rect.left(), rect.top() + radius);
    path.quadTo(rect.topLeft(), {rect.left() + radius, rect.top()});
    path.lineTo(rect.right() - radius, rect.top());
    path.quadTo(rect.topRight(), {rect.right(), rect.top() + radius});
    path.lineTo(rect.right(), rect.bottom());
    path.closeSubpath();
    return path;
}

QPainterPath roundedBottom(const QRectF& rect, double radius) {
    QPainterPath path;
    path.moveTo(rect.left(), rect.top());
    path.lineTo(rect.right(), rect.top());
    path.lineTo(rect.right(), rect.bottom() - radius);
    path.quadTo(rect.bottomRight(), {rect.right() - radius, rect.bottom()});
    path.lineTo(rect.left() + radius, rect.bottom());
    path.quadTo(rect.bottomLeft(), {rect.left(), rect.bottom() - radius});
    path.closeSubpath();
    return path;
}

// Takes its size in device pixels, but the ratio set here makes painters work in logical points:
// at scale 2 the upper half is 680 x 500 pixels and is still drawn in 340 x 250 coordinates. The
// fill is required because a new QImage holds uninitialised pixels.
QImage blank(const QSize& pixels, double scale) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

/// `image` kept only where `mask` is opaque (DestinationIn), or only where it is clear (DestinationOut).
void applyMask(QImage& image, const QImage& mask, bool keepInside) {
    // Only the mask's alpha counts, and partly opaque edge pixels scale the image proportionally,
    // which keeps the cut smooth. The mask must have the image's size and ratio, since pixels it
    // does not cover are left as they were.
    QPainter painter(&image);
    painter.setCompositionMode(keepInside ? QPainter::CompositionMode_DestinationIn
                                          : QPainter::CompositionMode_DestinationOut);
    painter.drawImage(QPointF(), mask);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The spinner

TrimLoadingIndicator::TrimLoadingIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    loop_ = std::make_unique<platform::AnimationLoop>([this](double elapsed) {
        // One turn per unit of elapsed time: only the fraction is kept, so 2.25 gives a phase of
        // 0.25.
        phase_ = std::fmod(elapsed, 1.0);
        QWidget::update();
    });
    // An explicit hide keeps the spinner hidden when its parent is shown; startAnimation() has to
    // show it.
    hide();
}

// Defined here because the header only forward-declares AnimationLoop, and the unique_ptr needs
// the complete type to delete it.
TrimLoadingIndicator::~TrimLoadingIndicator() = default;

void TrimLoadingIndicator::startAnimation() {
    // A repeated start must not reset the phase: update() calls this each time it reports loading,
    // and the spinner would otherwise jump back.
    if (animating_) return;
    animating_ = true;
    phase_ = 0;
    show();
    loop_->start();
}

void TrimLoadingIndicator::stopAnimation() {
    if (!animating_) return;
    animating_ = false;
    loop_->stop();
    hide();
}

void TrimLoadingIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = systemcolor::resolve(SystemColor::secondaryLabel);
    const QPointF centre = QRectF(rect()).center();
    constexpr int spokes = 8;
    // The brightest spoke. Phase 0.5 gives 4; the modulo keeps the index within 0 to 7.
    const int lead = static_cast<int>(phase_ * spokes) % spokes;
    for (int i = 0; i < spokes; ++i) {
        // How many steps ago the lead passed this spoke; adding the spoke count avoids a negative
        // remainder. With lead 4, spoke 4 has age 0, spoke 3 has age 1 and spoke 5 has age 7.
        const int age = (lead - i + spokes) % spokes;
        painter.save();
        painter.translate(centre);
        painter.rotate(360.0 * i / spokes);
        // Fades from opaque at age 0 to 0.25 at age 7, so the oldest spoke is still visible.
        painter.setPen(QPen(withAlpha(ink, 1.0 - 0.75 * age / (spokes - 1)), 2, Qt::SolidLine, Qt::RoundCap));
        // Points up from the centre before rotation. With the round cap the ink reaches 8.5 from
        // the centre, just inside the 18-point widget.
        painter.drawLine(QPointF(0, -4), QPointF(0, -7.5));
        painter.restore();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The card

/// Paints the card: its shadow, frame and halves, and the bolt's layers in the upper half. The layers' pictures
/// depend only on the size, the scale and the appearance; they are made once for those and then drawn at the
/// glow's opacities, so a glow animation costs a few image draws per frame.
class TrimView::Card final : public QWidget {
public:
    explicit Card(TrimView* owner) : QWidget(owner), owner_(owner) {
        // The widget is larger than the visible card, 368 x 478 instead of 340 x 450, because a
        // widget cannot paint outside itself and the shadow needs the margin. Anything placed in
        // the card must therefore add shadowRoom.
        setFixedSize(cardWidth + 2 * shadowRoom, topHeight + bottomHeight + 2 * shadowRoom);
        setAccessibleName(QStringLiteral("TRIM"));
    }

    QRectF cardRect() const { return {double(shadowRoom), double(shadowRoom), double(cardWidth), double(topHeight + bottomHeight)}; }
    QRectF topRect() const { return {cardRect().topLeft(), QSizeF(cardWidth, topHeight)}; }

    /// The bolt's rectangle in the upper half's own coordinates: the artwork's size, centred.
    static QRectF boltRect() {
        const QSizeF size = ImageAsset{"bolt-mask"}.size();
        return {(cardWidth - size.width()) * 0.5, (topHeight - size.height()) * 0.5, size.width(), size.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Read once per paint so that the cached pictures and the colours resolved below belong to
        // the same appearance.
        const auto appearance = platform::Appearance::current();
        const double scale = devicePixelRatioF();
        const Layers& layers = layersFor(appearance, scale);
        const QColor control = systemcolor::resolve(SystemColor::controlBackground, appearance);
        const QColor content = contentColor(appearance);

        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QPointF(), layers.shadow);

        // The upper half with the bolt cut out, and what shows through the cut.
        const QPointF top = topRect().topLeft();
        painter.drawImage(top, layers.topCard);
        painter.drawImage(top, layers.glass);
        // The frosted glass below is drawn at full opacity, so the bolt stays visible with the
        // glow at 0. Painter opacity persists, which is why it returns to 1 before the inner
        // shadow and border.
        painter.setOpacity(owner_->glowBackground_.value());
        painter.drawImage(top, layers.glowBackground);
        painter.setOpacity(owner_->glowCenter_.value());
        painter.drawImage(top, layers.glowCenter);
        painter.setOpacity(1);
        painter.drawImage(top, layers.innerShadow);
        painter.drawImage(top, layers.border);
        // This opacity multiplies the alpha already baked into the halo picture: in the light
        // appearance a value of 1 shows the tint at 0.5, and a value of 0.5 shows it at 0.25.
        painter.setOpacity(owner_->glowShadow_.value());
        painter.drawImage(top, layers.halo);
        painter.setOpacity(1);

        // The lower half and the strip between the two.
        const QRectF bottom(cardRect().left(), topRect().bottom(), cardWidth, bottomHeight);
        painter.fillPath(roundedBottom(bottom, cardRadius), control);
        // Straddles the seam between the halves, half a point on each side: the seam is at y 264,
        // so the strip covers 263.5 to 264.5.
        painter.fillRect(QRectF(bottom.left(), bottom.top() - 0.5, cardWidth, 1), withAlpha(content, 0.8));

        // The frame.
        painter.setPen(QPen(withAlpha(content, 0.8), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-point inset keeps the one-point pen wholly inside the card's rectangle.
        painter.drawRoundedRect(cardRect().adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    }

private:
    // The shadow picture covers the whole widget and is drawn at its origin; the others cover just
    // the upper half and are drawn at its top left corner.
    struct Layers {
        platform::Appearance appearance;
        double scale = 0;
        QImage shadow, topCard, glass, glowBackground, glowCenter, innerShadow, border, halo;
    };

    const Layers& layersFor(const platform::Appearance& appearance, double scale) {
        // The size is a constant, so appearance and scale suffice as the key. The returned
        // reference holds until a call with a different key replaces the pictures.
        if (layers_ && layers_->appearance == appearance && layers_->scale == scale) return *layers_;
        layers_ = makeLayers(appearance, scale);
        return *layers_;
    }

    static Layers makeLayers(const platform::Appearance& appearance, double scale) {
        Layers layers{appearance, scale, {}, {}, {}, {}, {}, {}, {}, {}};
        const Colors tints = TrimView::colors(appearance);
        const QColor control = systemcolor::resolve(SystemColor::controlBackground, appearance);
        const QColor content = contentColor(appearance);
        // Rounded to whole pixels; a scale of 1.5 gives 510 x 375.
        const QSize topPixels = (QSizeF(cardWidth, topHeight) * scale).toSize();
        const QRectF bolt = boltRect();

        // Puts an artwork at the bolt's place in a picture the size of the upper half, so masks
        // and layers line up without offsets. Black is arbitrary here, as the results serve only
        // through their alpha.
        auto placed = [&](const char* asset) {
            QImage image = blank(topPixels, scale);
            QPainter painter(&image);
            painter.drawImage(bolt.topLeft(), ImageAsset{asset}.templateImage(bolt.size(), scale, Qt::black));
            return image;
        };
        const QImage boltMask = placed("bolt-mask");
        const QImage borderMask = placed("bolt-mask-border");
        auto filled = [&](const QRectF& rect, const QColor& color) {
            QImage image = blank(topPixels, scale);
            QPainter painter(&image);
            painter.fillRect(rect, color);
            return image;
        };
        // The radius is given in points and the blur works in pixels, so 10 becomes 20 at scale 2.
        // The ratio is set again afterwards so that the result draws at its logical size.
        auto blurred = [&](QImage image, double radius) {
            platform::blurImage(image, radius * scale);
            image.setDevicePixelRatio(scale);
            return image;
        };
        auto centred = [&](QSizeF size) {
            return QRectF(bolt.center().x() - size.width() / 2, bolt.center().y() - size.height() / 2, size.width(),
                          size.height());
        };

        // The card's upper half, knocked out where the bolt is.
        layers.topCard = blank(topPixels, scale);
        {
            QPainter painter(&layers.topCard);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(roundedTop(QRectF(0, 0, cardWidth, topHeight), cardRadius), control);
        }
        applyMask(layers.topCard, boltMask, false);

        // Frosted glass inside the bolt: a blurred patch half the bolt's size.
        layers.glass = blurred(filled(centred(bolt.size() / 2),
                                      appearance.dark ? platform::palettecolor::resolve(platform::PaletteColor::glassShade, true) : withAlpha(control, 0.8)),
                               10);
        // Masking comes after the blur: the patch stays soft inside while the bolt's outline stays
        // sharp. In the other order the blur would spill over the card.
        applyMask(layers.glass, boltMask, true);

        layers.glowBackground = filled(bolt, tints.glowBackground);
        applyMask(layers.glowBackground, boltMask, true);

        // Starts from a patch 40 % of the bolt's width and height, so the light is strongest in
        // the middle and fades toward the outline.
        layers.glowCenter = blurred(filled(centred(bolt.size() / 2.5), tints.glowCenter), 8);
        applyMask(layers.glowCenter, boltMask, true);

        // The card's edge casts a small shadow into the cut, a point downwards.
        {
            // Fills the area with the shadow colour, punches out the bolt one point lower, and
            // blurs what is left so that it creeps into the cut. Keeping only the part inside the
            // unshifted bolt leaves a shadow that is heavier along its upper edges.
            QImage edge = blank(topPixels, scale);
            QPainter painter(&edge);
            painter.fillRect(QRectF(0, 1, cardWidth, topHeight), platform::palettecolor::resolve(platform::PaletteColor::cutEdgeShadow, appearance.dark));
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            painter.drawImage(QPointF(0, 1), boltMask);
            // Painting must be finished before the picture is handed to the blur.
            painter.end();
            layers.innerShadow = blurred(edge, 2);
            applyMask(layers.innerShadow, boltMask, true);
        }

        layers.border = filled(QRectF(0, 0, cardWidth, topHeight), withAlpha(content, appearance.dark ? 0.8 : 0.4));
        applyMask(layers.border, borderMask, true);

        // The halo the lit bolt throws onto the card around it.
        layers.halo = blurred(placedTint(boltMask, withAlpha(tints.glowShadow, tints.glowShadowOpacity), topPixels, scale), 10);
        // Removes the bolt itself, so the halo brightens only the card around it and does not add
        // to the glow inside.
        applyMask(layers.halo, boltMask, false);

        // The card's own shadow: black at 5 %, 2 points down, blurred by 10.
        const QSize cardPixels = (QSizeF(cardWidth + 2 * shadowRoom, topHeight + bottomHeight + 2 * shadowRoom) * scale).toSize();
        // Sized like the widget, margins included, so the blur has room to fade out.
        QImage shadow = blank(cardPixels, scale);
        {
            QPainter painter(&shadow);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(platform::palettecolor::resolve(platform::PaletteColor::cardDropShadow, appearance.dark));
            painter.drawRoundedRect(QRectF(shadowRoom, shadowRoom + 2, cardWidth, topHeight + bottomHeight), cardRadius,
                                    cardRadius);
        }
        layers.shadow = blurred(shadow, 10);
        return layers;
    }

    /// The bolt's shape (from its mask) in one colour.
    static QImage placedTint(const QImage& mask, const QColor& color, const QSize& pixels, double scale) {
        // SourceIn keeps the mask's alpha and replaces its colour, scaled by the colour's own
        // alpha. The fill is in logical points, hence pixels divided by scale.
        QImage image = blank(pixels, scale);
        QPainter painter(&image);
        painter.drawImage(QPointF(), mask);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(), QSizeF(pixels) / scale), color);
        return image;
    }

    TrimView* owner_;
    // Empty until the first paint.
    std::optional<Layers> layers_;
};

// ---------------------------------------------------------------------------------------------------------------
// The view

std::size_t TrimView::Model::hashValue() const { return items::hashFields(isEnabled, statusMessage, isLoading); }

TrimView::Colors TrimView::colors(const platform::Appearance& appearance) {
    const QColor blue = systemcolor::resolve(SystemColor::systemBlue, appearance);
    const QColor cyan = systemcolor::resolve(SystemColor::systemCyan, appearance);
    auto blend = [](const QColor& from, const QColor& to, double fraction) {
        return platform::DynamicColor(from).blended(fraction, platform::DynamicColor(to)).resolve();
    };
    Colors colors;
    colors.glowBackground = appearance.dark ? blue : blend(blue, cyan, 0.5);
    colors.glowCenter = cyan;
    colors.glowShadow = cyan;
    // Baked into the halo picture by makeLayers(), separately from the animated halo opacity.
    colors.glowShadowOpacity = appearance.dark ? 0.1 : 0.5;
    colors.switchTint = blend(blue, cyan, 0.35);
    return colors;
}

TrimView::TrimView(QWidget* parent)
    : QWidget(parent),
      glowBackground_(0, [this] { if (card_) card_->update(); }),
      glowCenter_(0, [this] { if (card_) card_->update(); }),
      glowShadow_(0, [this] { if (card_) card_->update(); }) {
    card_ = nullptr;
    visualization_ = new VisualizationViewController(this);
    visualization_->setVisualization(VisualizationViewController::Visualization::blocks);
    // Created after the visualization so that it lies above it; later siblings stack on top.
    card_ = new Card(this);

    switchButton_ = new QvSwitch(card_);
    switchButton_->setFixedSize(QvSwitch::size(QvSwitch::Size::large));
    switchButton_->setAccessibleName(QStringLiteral("TRIM"));
    switchButton_->setFocusPolicy(Qt::StrongFocus);
    connect(switchButton_, &QvSwitch::switched, this, [this](bool) { switchPressed(switchButton_->isOn()); });

    statusLabel_ = new AnimatingTextField(card_);
    statusLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    statusLabel_->setWordWrap(true);
    QFont font = statusLabel_->font();
    font.setPointSizeF(font.pointSizeF() + 1);
    statusLabel_->setFont(font);

    loadingIndicator_ = new TrimLoadingIndicator(card_);

    // The controls in the lower half: the switch, the spinner beside it, the text under both.
    const int bottomTop = shadowRoom + topHeight;
    // The qualified call is needed because QvSwitch::size(Size) hides QWidget's size().
    const QSize switchSize = switchButton_->QWidget::size();
    switchButton_->move(shadowRoom + (cardWidth - switchSize.width()) / 2, bottomTop + 30);
    loadingIndicator_->move(switchButton_->geometry().right() + 14,
                            switchButton_->geometry().center().y() - loadingIndicator_->height() / 2);
    // Fills the rest of the lower half, leaving 16 points below. A switch 30 high would put the
    // text at y 342 with height 106, ending at 448 where the card ends at 464.
    statusLabel_->setGeometry(shadowRoom + 24, bottomTop + 30 + switchSize.height() + 18, cardWidth - 48,
                              bottomHeight - 30 - switchSize.height() - 18 - 16);
    updateColors();
    platform::onAppearanceChange(this, [this] { updateColors(); });
}

TrimView::~TrimView() = default;

QWidget* TrimView::cardView() const { return card_; }

void TrimView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    visualization_->setGeometry(rect());
    // Centred, but never above the top edge: a view 400 high gives -39, raised to 0, so only the
    // bottom is cropped. The horizontal position may go negative and crops both sides equally.
    card_->move((width() - card_->width()) / 2, std::max(0, (height() - card_->height()) / 2));
    updateColors();
}

// Pushes the current appearance's colours into the switch, which keeps its own copies. The card
// needs only a repaint, because layersFor() notices the new appearance by itself.
void TrimView::updateColors() {
    const auto appearance = platform::Appearance::current();
    switchButton_->tintColor = colors(appearance).switchTint;
    switchButton_->disabledBackgroundColor =
        systemcolor::resolve(SystemColor::unemphasizedSelectedTextBackground, appearance);
    switchButton_->borderColor = platform::DynamicColor(SystemColor::label).withAlpha(0.15);
    switchButton_->updateColors();
    card_->update();
}

void TrimView::setup(const Model& model) {
    if (switchButton_->isOn() != model.isEnabled) {
        switchButton_->setOn(model.isEnabled, false);
        switchButton_->updateLayout(false);
    }
    statusLabel_->setText(model.statusMessage);
    // Passing no animation makes the value jump to its target.
    glowBackground_.set(model.isEnabled ? 1.0 : 0.0, std::nullopt);
    glowCenter_.set(model.isEnabled ? 1.0 : 0.0, std::nullopt);
    glowShadow_.set(model.isEnabled ? 0.5 : 0.0, std::nullopt);
}

void TrimView::update(bool isEnabled, const QString& statusMessage, bool isLoading) {
    // After a user's flip the switch already shows the new state, so it is left alone; it slides
    // only when the model disagrees with it.
    if (switchButton_->isOn() != isEnabled) {
        switchButton_->setOn(isEnabled, true);
        switchButton_->updateLayout(true);
    }
    statusLabel_->changeStringValue(statusMessage, true, glowDuration);
    switchButton_->setEnabled(!isLoading);
    if (isLoading)
        loadingIndicator_->startAnimation();
    else
        loadingIndicator_->stopAnimation();
    const double target = isEnabled ? 1.0 : 0.0;
    const auto animation = platform::ViewAnimation::timingCurve(
        isEnabled ? platform::TimingFunction::easeOut() : platform::TimingFunction::easeIn(), glowDuration);
    // Unlike the set-up, the halo ends at full strength when the glow turns on.
    glowBackground_.set(target, animation);
    glowCenter_.set(target, animation);
    glowShadow_.set(target, animation);
}

// Only reports the flip. Without a callback nothing else happens, and the glow and text keep their
// state.
void TrimView::switchPressed(bool isOn) {
    if (callbacks.switchStateChanged) callbacks.switchStateChanged(isOn);
}

}  // namespace korvel
