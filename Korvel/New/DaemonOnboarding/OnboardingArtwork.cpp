#include "Korvel/New/DaemonOnboarding/OnboardingArtwork.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "BrenlowCore/Controls/SwitchStyle.hpp"
#include "BrenlowCore/Curves/CubicBezierCurve.hpp"
#include "Korvel/LocalizedText/TextLookup.hpp"
#include "Platform/UI/Animation/MotionPreference.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/ImageBlur.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/Interpolation.hpp"
#include "Platform/UI/Views/ViewAnimation.hpp"

namespace korvel {

namespace {

using platform::PaletteColor;
using platform::SystemColor;

QString text(std::string_view english) {
    return QString::fromStdString(LocalizedString::lookup(english, english, {}));
}

QColor named(PaletteColor color) { return platform::palettecolor::resolve(color); }
QColor named(SystemColor color) { return platform::systemcolor::resolve(color); }

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }
double easeInOut(double t) { return brenlow::CubicBezierCurve::easeInOut().valueAt(clamp01(t)); }
double easeOut(double t) { return brenlow::CubicBezierCurve::easeOut().valueAt(clamp01(t)); }

// The program's own icon, as its windows carry it.
constexpr const char* applicationIconPath = ":/korvel/app/org.brenlow.Korvel.svg";

// A picture kept per device scale: drawn once, laid at every frame.
template <class Make>
const QImage& keptFor(std::map<double, QImage>& kept, double scale, Make make) {
    auto found = kept.find(scale);
    if (found == kept.end()) found = kept.emplace(scale, make(scale)).first;
    return found->second;
}

}  // namespace

brenlow::Gradient onboardingbackground::gradient() {
    // From the control background at no opacity rather than from transparent black: the blend is not
    // premultiplied, so the black would show half way down as a grey band over the light appearance.
    const platform::DynamicColor end(SystemColor::controlBackground);
    return brenlow::Gradient::interpolated(end.withAlpha(0), end.withAlpha(0.8), brenlow::CubicBezierCurve::easeInOut(),
                                           16);
}

void onboardingbackground::paint(QPainter& painter, const QRectF& bounds) {
    // The sheet's own surface stands for the material: there is nothing translucent beneath a sheet here.
    painter.fillRect(bounds, named(SystemColor::windowBackground));
    QLinearGradient fade(bounds.topLeft(), bounds.bottomLeft());
    fade.setStops(gradient().resolve());
    painter.fillRect(bounds, fade);
}

SymbolArtwork::SymbolArtwork(QString symbol, QWidget* parent) : QWidget(parent), symbol_(std::move(symbol)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {

// The symbol's soft shadow: its shape in black, blurred (radius 10), 35 % opaque, 2 lower.
void paintSymbolShadow(QPainter& p, const QString& symbol, const QRectF& box, double opacity, double deviceScale) {
    const double margin = 24;
    QImage shadow((box.size() + QSizeF(2 * margin, 2 * margin)).toSize() * deviceScale,
                  QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(deviceScale);
    shadow.fill(Qt::transparent);
    {
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        platform::SymbolImage::paint(sp, symbol, QRectF(margin, margin, box.width(), box.height()), Qt::black);
    }
    platform::blurImage(shadow, 10 * deviceScale);
    p.save();
    p.setOpacity(0.35 * opacity);
    p.drawImage(box.topLeft() - QPointF(margin, margin - 2), shadow);
    p.restore();
}

// The symbol at `pixels` x `pixels`, filled from top to bottom with `fill` and, where `inside` is given, with the
// parts its outline encloses without covering (the check mark cut out of its shield) in that colour: the two
// layers of a symbol in two colours, from our one-layer artwork.
QImage twoToneSymbol(const QString& symbol, int pixels, const QGradientStops& fill, std::optional<QColor> inside) {
    const QImage mask = platform::SymbolImage::mask(symbol, QSizeF(pixels, pixels)).convertToFormat(
        QImage::Format_ARGB32);
    const int w = mask.width(), h = mask.height();
    const auto covered = [&](int x, int y) { return qAlpha(mask.pixel(x, y)) >= 128; };
    // What is reached from the edge without crossing the shape lies outside it; the rest is shape or enclosed.
    std::vector<char> outside(static_cast<std::size_t>(w) * h, 0);
    std::vector<QPoint> pending;
    const auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || outside[y * w + x] || covered(x, y)) return;
        outside[y * w + x] = 1;
        pending.emplace_back(x, y);
    };
    for (int x = 0; x < w; ++x) reach(x, 0), reach(x, h - 1);
    for (int y = 0; y < h; ++y) reach(0, y), reach(w - 1, y);
    while (!pending.empty()) {
        const QPoint at = pending.back();
        pending.pop_back();
        reach(at.x() + 1, at.y()), reach(at.x() - 1, at.y()), reach(at.x(), at.y() + 1), reach(at.x(), at.y() - 1);
    }

    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (inside) {
        // Enclosed pixels, and one more pixel into the shape so that its soft edge lies over the colour.
        const auto enclosed = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < w && y < h && !outside[y * w + x] && !covered(x, y);
        };
        const QRgb colour = inside->rgba();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!outside[y * w + x] && (enclosed(x, y) || enclosed(x + 1, y) || enclosed(x - 1, y) ||
                                            enclosed(x, y + 1) || enclosed(x, y - 1)))
                    image.setPixel(x, y, qPremultiply(colour));
    }
    QImage shape(w, h, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter sp(&shape);
        sp.drawImage(0, 0, mask);
        sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setStops(fill);
        sp.fillRect(shape.rect(), gradient);
    }
    QPainter ip(&image);
    ip.drawImage(0, 0, shape);
    return image;
}

}  // namespace

void SymbolArtwork::paintSymbol(QPainter& p, const QString& symbol, const QRectF& box, const QColor& color,
                                double opacity, double deviceScale) {
    if (opacity <= 0.001) return;
    paintSymbolShadow(p, symbol, box, opacity, deviceScale);
    p.save();
    p.setOpacity(opacity);
    platform::SymbolImage::paint(p, symbol, box, color);
    p.restore();
}

void SymbolArtwork::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    paintSymbol(p, symbol_, QRectF(c.x() - 60, c.y() - 60, 120, 120), named(PaletteColor::brandSymbol), 1,
                devicePixelRatioF());
}

CompletionArtwork::CompletionArtwork(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CompletionArtwork::showEvent(QShowEvent*) {
    if (started_) return;
    started_ = true;
    boltOut_.set(1.0, platform::ViewAnimation::easeInOut(0.4).delayed(1.0));
    checkIn_.set(1.0, platform::ViewAnimation::springAnimation(0.5, 0.6).delayed(1.0));
}

void CompletionArtwork::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    auto scaled = [&](double factor) {
        return QRectF(c.x() - 60 * factor, c.y() - 60 * factor, 120 * factor, 120 * factor);
    };
    const double b = clamp01(boltOut_.value());
    const double k = checkIn_.value();
    const double scale = devicePixelRatioF();
    // Drawn once per device scale at the largest size shown (the swollen bolt's), then laid into each frame's box.
    const int pixels = static_cast<int>(std::ceil(120 * 1.5 * scale));
    // The artwork's colours are the dark appearance's whatever the screen's: a white mark on green.
    const platform::Appearance dark = platform::Appearance::darkAppearance();
    const QColor green = platform::systemcolor::resolve(SystemColor::systemGreen, dark);
    const QColor mint = platform::systemcolor::resolve(SystemColor::systemMint, dark);
    static std::map<double, QImage> still, swelling, checked;
    const auto lay = [&](const QString& symbol, const QImage& image, double factor, double opacity) {
        if (opacity <= 0.001) return;
        paintSymbolShadow(p, symbol, scaled(factor), opacity, scale);
        p.save();
        p.setOpacity(opacity);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(scaled(factor), image);
        p.restore();
    };
    if (b <= 0) {
        // Before the check, the bolt shield in the dark appearance's foreground colours, from primary to secondary.
        lay("bolt.shield.fill", keptFor(still, scale, [&](double) {
                return twoToneSymbol("bolt.shield.fill", pixels,
                                     {{0, platform::systemcolor::resolve(SystemColor::label, dark)},
                                      {1, platform::systemcolor::resolve(SystemColor::secondaryLabel, dark)}},
                                     std::nullopt);
            }),
            1, 1);
    } else {
        // Swelling, the bolt shield takes the green, into mint at its foot.
        lay("bolt.shield.fill", keptFor(swelling, scale, [&](double) {
                return twoToneSymbol("bolt.shield.fill", pixels, {{0, green}, {1, mint}}, std::nullopt);
            }),
            1 + 0.5 * b, 1 - b);
    }
    // The check-mark shield: a white mark on a shield that is green to its middle and turns a fifth of the way to
    // mint at its foot.
    lay("checkmark.shield.fill", keptFor(checked, scale, [&](double) {
            const QColor foot = platform::interpolate(green, mint, 0.2);
            return twoToneSymbol("checkmark.shield.fill", pixels, {{0, green}, {0.5, green}, {1, foot}},
                                 platform::systemcolor::resolve(SystemColor::label, dark));
        }),
        0.7 + 0.3 * k, clamp01(k));
}

QRectF loginitemcell::switchRect() { return {size.width() - 8 - 32, (size.height() - 18) / 2, 32, 18}; }

void loginitemcell::paint(QPainter& p, double on, const QFont& font, double deviceScale) {
    const QRectF box(QPointF(0, 0), size);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    {
        // The inner shadow behind the box: black at 0.33, radius 10, 4 lower, seen inside the rounded edge.
        static std::map<double, QImage> kept;
        const QImage& shadow = keptFor(kept, deviceScale, [&](double scale) {
            const double margin = 20;
            QImage image((size + QSizeF(2 * margin, 2 * margin)).toSize() * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::black);
            QPainter ip(&image);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.setCompositionMode(QPainter::CompositionMode_Clear);
            QPainterPath hole;
            hole.addRoundedRect(QRectF(QPointF(margin, margin + 4), size), 6, 6);
            ip.fillPath(hole, Qt::black);
            ip.end();
            platform::blurImage(image, 10 * scale);
            return image;
        });
        p.save();
        p.setClipPath(shape);
        p.setOpacity(0.33);
        p.drawImage(QPointF(-20, -20), shadow);
        p.restore();
    }
    p.fillPath(shape, named(PaletteColor::cardFill));
    p.setPen(QPen(named(PaletteColor::hairline), 1));
    p.drawPath(shape);

    const QRectF iconBox(8, (size.height() - 42) / 2, 42, 42);
    static std::map<double, QImage> icons;
    const QImage& icon = keptFor(icons, deviceScale, [](double scale) {
        QImage image = QIcon(QString::fromLatin1(applicationIconPath)).pixmap(QSize(42, 42), scale).toImage();
        image.setDevicePixelRatio(scale);
        return image;
    });
    if (!icon.isNull()) {
        p.drawImage(iconBox, icon);
    } else {
        // Without its artwork the program's tile stands in: the shield on the brand's gradient.
        QLinearGradient tile(iconBox.topLeft(), iconBox.bottomLeft());
        tile.setColorAt(0, named(PaletteColor::brand));
        tile.setColorAt(1, named(PaletteColor::brandDeep));
        QPainterPath tileShape;
        tileShape.addRoundedRect(iconBox, 10, 10);
        p.fillPath(tileShape, tile);
        platform::SymbolImage::paint(p, "bolt.shield.fill", iconBox.adjusted(9, 9, -9, -9), Qt::white);
    }

    const double textLeft = iconBox.right() + 12;
    const double textWidth = switchRect().left() - 8 - textLeft;
    QFont title = font;
    title.setPixelSize(13);
    title.setWeight(QFont::DemiBold);
    QFont detail = font;
    detail.setPixelSize(11);
    const double titleHeight = QFontMetricsF(title).height();
    const double detailHeight = QFontMetricsF(detail).height();
    const double top = (size.height() - titleHeight - 2 - detailHeight) / 2;
    p.setFont(title);
    p.setPen(named(SystemColor::label));
    p.drawText(QRectF(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, text("Korvel"));
    p.setFont(detail);
    p.setPen(named(SystemColor::secondaryLabel));
    const QRectF detailBox(textLeft, top + titleHeight + 2, textWidth, detailHeight);
    p.drawText(detailBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(detail).elidedText(text("1 item: 1 item affects all users"), Qt::ElideRight, textWidth));

    // The switch is replaced, not flipped: during the fade the switch that goes lies over the one that comes.
    on = clamp01(on);
    if (on < 1) brenlow::SwitchStyle::paint(p, switchRect(), 0, true);
    if (on > 0) {
        p.save();
        p.setOpacity(on);
        brenlow::SwitchStyle::paint(p, switchRect(), 1, true);
        p.restore();
    }
}

void onboardingcursor::paint(QPainter& p, const QPointF& position, double scale, double opacity, double deviceScale) {
    if (opacity <= 0) return;
    constexpr double margin = 8;
    static std::map<double, QImage> kept;
    const QImage& cursor = keptFor(kept, deviceScale, [](double s) {
        const double full = side + 2 * margin;
        QImage image(QSize(qRound(full * s), qRound(full * s)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(s);
        // The arrow, its tip in the frame's upper left part (the frame's middle is where it scales about).
        QPainterPath arrow;
        const QPointF o(margin + 7, margin + 3);
        arrow.moveTo(o);
        arrow.lineTo(o + QPointF(0, 16.5));
        arrow.lineTo(o + QPointF(3.8, 12.9));
        arrow.lineTo(o + QPointF(6.5, 19.2));
        arrow.lineTo(o + QPointF(9.2, 18.0));
        arrow.lineTo(o + QPointF(6.6, 11.9));
        arrow.lineTo(o + QPointF(11.8, 11.9));
        arrow.closeSubpath();
        image.fill(Qt::transparent);
        {
            // The shadow: the outlined arrow in black, blurred by 4, at half strength.
            QPainter sp(&image);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            sp.setBrush(Qt::black);
            sp.drawPath(arrow);
        }
        platform::blurImage(image, 4 * s);
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // Under DestinationIn only the fill's alpha counts: the blurred shadow kept at half its strength.
        QColor half(Qt::black);
        half.setAlpha(128);
        ip.fillRect(QRectF(0, 0, full, full), half);
        ip.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The heavy white arrow a half point to the right, the light black one over it.
        ip.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        ip.setBrush(Qt::white);
        ip.drawPath(arrow.translated(0.5, 0));
        ip.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        ip.setBrush(Qt::black);
        ip.drawPath(arrow);
        return image;
    });
    p.save();
    p.setOpacity(p.opacity() * opacity);
    const QPointF middle = position + QPointF(side / 2, side / 2);
    p.translate(middle);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1);
    p.drawImage(QPointF(-side / 2 - margin, -side / 2 - margin), cursor);
    p.restore();
}

LoginItemPreview::Frame LoginItemPreview::frameAt(double elapsed) {
    Frame f;
    if (!(elapsed >= firstDelay)) return f;
    // Within a round: the pointer shows at 0 and glides for 1 s; pressed from 1.2 (0.2 s down, 0.2 s up), the
    // switch on from 1.4; both fade from 3.4 for 0.6 s; hidden and back at the start from 4.0.
    const double u = std::fmod(elapsed - firstDelay, roundDuration);
    if (u >= 4.0) return f;
    const double glide = easeInOut(u / 1.0);
    f.cursor = cursorStart + (cursorTarget - cursorStart) * glide;
    if (u >= 1.2 && u < 1.4)
        f.cursorScale = 1 - 0.2 * easeInOut((u - 1.2) / 0.2);
    else if (u >= 1.4 && u < 1.6)
        f.cursorScale = 0.8 + 0.2 * easeInOut((u - 1.4) / 0.2);
    const double fade = u >= 3.4 ? easeOut((u - 3.4) / 0.6) : 0;
    f.cursorOpacity = 1 - fade;
    f.switchOn = u >= 1.4 ? 1 - fade : 0;
    return f;
}

LoginItemPreview::LoginItemPreview(QWidget* parent)
    : QWidget(parent), loop_([this](double elapsed) {
          const Frame before = frame();
          elapsed_ = elapsed;
          if (frame() != before) update();
      }) {
    setFixedSize(sizeHint());
    // A picture of what to do, not a control: clicks go through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LoginItemPreview::showEvent(QShowEvent*) {
    // Every appearance starts a round of its own from the first picture.
    elapsed_ = 0;
    update();
    if (platform::MotionPreference::animationsEnabled()) loop_.start();
}

void LoginItemPreview::hideEvent(QHideEvent*) { loop_.stop(); }

void LoginItemPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Frame f = frame();
    const double scale = devicePixelRatioF();
    loginitemcell::paint(p, f.switchOn, font(), scale);
    onboardingcursor::paint(p, f.cursor, f.cursorScale, f.cursorOpacity, scale);
}

}  // namespace korvel
