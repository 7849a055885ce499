/*
 * Finds artwork, gradient colours and animation descriptions by name and keeps what it has loaded.
 * Image calls go through renderer(), which holds one parsed SVG per name; paintTemplate() draws
 * what templateImage() returns, and that in turn tints the result of image(). A colour is made
 * from a stored function at its first color() call, an animation from its JSON file at its first
 * animation() call. Loading a name that cannot be had ends the program through qFatal, while the
 * exists() functions and parse() report failure to the caller. The caches take no lock, so calls
 * that fill them belong on one thread.
 */
#include "Korvel/Resources/Assets.hpp"

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <tuple>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPainter>
#include <QSvgRenderer>

#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace {

QString pathFor(const std::string& name) { return QStringLiteral(":/korvel/images/%1.svg").arg(QString::fromStdString(name)); }

// The reference stays good for the rest of the process: entries are never removed, and the map
// holds pointers, so adding names does not move a renderer.
QSvgRenderer& renderer(const std::string& name) {
    static std::map<std::string, std::unique_ptr<QSvgRenderer>> cache;
    auto& slot = cache[name];
    if (!slot) {
        auto loaded = std::make_unique<QSvgRenderer>(pathFor(name));
        if (!loaded->isValid()) qFatal("Unable to load image asset named %s.", name.c_str());
        slot = std::move(loaded);
    }
    return *slot;
}

// Centres the largest size of the artwork's own proportions in `rect`. Artwork of 20 x 10 in a 100
// x 100 rect at the origin scales to 100 x 50 and lands at (0, 25). Artwork without a size of its
// own fills the whole rect.
QRectF fitted(const QSizeF& own, const QRectF& rect) {
    QSizeF size = own.isEmpty() ? rect.size() : own.scaled(rect.size(), Qt::KeepAspectRatio);
    return {rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(), size.height()};
}

}  // namespace

// Asks only whether the resource is there; the SVG is neither parsed nor cached, and a missing
// name does not stop the program.
bool ImageAsset::exists(const std::string& name) { return QFile::exists(pathFor(name)); }

QImage ImageAsset::image(const QSizeF& size, double scale) const {
    // The buffer is in device pixels: 20 x 20 at scale 1.5 gives 30 x 30. With the ratio set on
    // the image, the painter still works in the logical 20 x 20.
    QImage out((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, and templateImage() relies on everything outside the
    // shape having zero alpha.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    renderer(name).render(&p, fitted(renderer(name).defaultSize(), QRectF(QPointF(), size)));
    return out;
}

QSizeF ImageAsset::size() const { return renderer(name).defaultSize(); }

QImage ImageAsset::templateImage(const QSizeF& size, double scale, const QColor& color) const {
    // Views paint their artwork on every repaint (an intro page's over its moving visual): the tinted images
    // last made are kept, so a repaint copies one instead of drawing the artwork again.
    using Key = std::tuple<std::string, qreal, qreal, double, QRgb>;
    // `kept` and `order` hold the same keys and must change together. `order` runs from oldest
    // made to newest; a hit does not move its key, so the image made first goes first, however
    // often it is used.
    static std::map<Key, QImage> kept;
    static std::deque<Key> order;
    const Key key{name, size.width(), size.height(), scale, color.rgba()};
    if (auto found = kept.find(key); found != kept.end()) return found->second;
    QImage shape = image(size, scale);
    QPainter tint(&shape);
    // SourceIn takes the fill colour but scales it by the alpha already there, so an antialiased
    // edge pixel at half alpha stays at half alpha in the new colour.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(QRectF(QPointF(), size), color);
    // Painting has to end before the image is shared between the cache and the caller.
    tint.end();
    if (order.size() >= keptTemplateImages) {
        kept.erase(order.front());
        order.pop_front();
    }
    kept.emplace(key, shape);
    order.push_back(key);
    return shape;
}

void ImageAsset::paintTemplate(QPainter& painter, const QRectF& rect, const QColor& color) const {
    // Drawn at the target's own pixel ratio, one image pixel falls on one device pixel. A painter
    // without a device counts as 1.
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(rect.topLeft(), templateImage(rect.size(), scale, color));
}

// The gradients: cool as the cooling page's cool readings, hot from yellow into orange, dangerous from orange into
// red, health from green into teal; each bottom colour is the deeper end of its pair.
namespace {

using platform::DynamicColor;
using platform::PaletteColor;
using platform::SystemColor;

DynamicColor coolTop() { return PaletteColor::temperatureCoolTop; }
DynamicColor coolBottom() { return PaletteColor::temperatureCoolBottom; }
DynamicColor hotTop() { return DynamicColor(SystemColor::systemYellow).blended(0.25, SystemColor::systemOrange); }
DynamicColor hotBottom() { return SystemColor::systemOrange; }
DynamicColor dangerTop() { return DynamicColor(SystemColor::systemOrange).blended(0.5, SystemColor::systemRed); }
DynamicColor dangerBottom() { return SystemColor::systemRed; }
DynamicColor healthTopColor() { return DynamicColor(SystemColor::systemGreen).blended(0.2, SystemColor::systemTeal); }
DynamicColor healthBottomColor() { return DynamicColor(SystemColor::systemGreen).blended(0.6, SystemColor::systemTeal); }

}  // namespace

// These constants store just a name and a function, so their construction does not depend on
// palette colours of other source files being initialised first.
const ColorAsset ColorAsset::tempCoolTop("tempCoolTop", coolTop);
const ColorAsset ColorAsset::tempCoolBottom("tempCoolBottom", coolBottom);
const ColorAsset ColorAsset::tempHotTop("tempHotTop", hotTop);
const ColorAsset ColorAsset::tempHotBottom("tempHotBottom", hotBottom);
const ColorAsset ColorAsset::tempDangerTop("tempDangerTop", dangerTop);
const ColorAsset ColorAsset::tempDangerBottom("tempDangerBottom", dangerBottom);
const ColorAsset ColorAsset::healthTop("healthTop", healthTopColor);
const ColorAsset ColorAsset::healthBottom("healthBottom", healthBottomColor);

ColorAsset::ColorAsset(std::string name, platform::DynamicColor (*make)()) : name_(std::move(name)), make_(make) {}

const std::array<const ColorAsset*, 8>& ColorAsset::all() {
    static const std::array<const ColorAsset*, 8> assets{&tempCoolTop, &tempCoolBottom, &tempHotTop,    &tempHotBottom,
                                                         &tempDangerTop, &tempDangerBottom, &healthTop, &healthBottom};
    return assets;
}

bool ColorAsset::exists(std::string_view name) {
    for (const ColorAsset* asset : all())
        if (asset->name() == name) return true;
    return false;
}

const ColorAsset& ColorAsset::named(std::string_view name) {
    for (const ColorAsset* asset : all())
        if (asset->name() == name) return *asset;
    // A string_view need not end in a null character, so the length is passed along with the text.
    qFatal("Unable to load color asset named %.*s.", static_cast<int>(name.size()), name.data());
}

// The made colour is never replaced, so the returned reference lasts as long as the asset.
const platform::DynamicColor& ColorAsset::color() const {
    if (!color_) {
        color_ = make_();
        ++resolutions_;
    }
    return *color_;
}

namespace korvelanimation {

QString resourcePath(std::string_view fileName) {
    return QStringLiteral(":/korvel/animations/%1.json").arg(QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size())));
}

// Compares file names, not enumerator names: "checkSuccess" gives `success`, while "success" gives
// none.
std::optional<KorvelAnimation> named(std::string_view name) {
    for (const KorvelAnimation animation : allCases)
        if (fileName(animation) == name) return animation;
    return std::nullopt;
}

bool exists(std::string_view fileName) { return QFile::exists(resourcePath(fileName)); }

std::optional<KorvelAnimationFile> parse(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue duration = object.value(QStringLiteral("duration"));
    const QJsonValue loops = object.value(QStringLiteral("loops"));
    if (!name.isString() || name.toString().isEmpty() || !duration.isDouble() || !loops.isBool()) return std::nullopt;
    // Written as a negated comparison so that NaN, for which every ordering comparison is false,
    // is refused too.
    if (!(duration.toDouble() > 0) || !std::isfinite(duration.toDouble())) return std::nullopt;
    return KorvelAnimationFile{name.toString().toStdString(), duration.toDouble(), loops.toBool()};
}

const KorvelAnimationFile& animation(KorvelAnimation which) {
    // The animations' own cache: each file is read once per process.
    static std::map<KorvelAnimation, KorvelAnimationFile> cache;
    if (auto it = cache.find(which); it != cache.end()) return it->second;
    const std::string name(fileName(which));
    QFile file(resourcePath(name));
    std::optional<KorvelAnimationFile> loaded;
    if (file.open(QIODevice::ReadOnly)) loaded = parse(file.readAll());
    // The name inside the file must match the name it is stored under, so a file saved under
    // another animation's name is caught here. `loaded` is also empty when the file did not open.
    if (!loaded || loaded->name != name) qFatal("Unable to load animation named %s.", name.c_str());
    return cache.emplace(which, std::move(*loaded)).first->second;
}

}  // namespace korvelanimation

}  // namespace korvel
