#include "Korvel/Resources/Assets.hpp"

#include <map>
#include <memory>

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {

namespace {

QString pathFor(const std::string& name) { return QStringLiteral(":/korvel/images/%1.svg").arg(QString::fromStdString(name)); }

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

QRectF fitted(const QSizeF& own, const QRectF& rect) {
    QSizeF size = own.isEmpty() ? rect.size() : own.scaled(rect.size(), Qt::KeepAspectRatio);
    return {rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(), size.height()};
}

}  // namespace

bool ImageAsset::exists(const std::string& name) { return QFile::exists(pathFor(name)); }

QImage ImageAsset::image(const QSizeF& size, double scale) const {
    QImage out((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    renderer(name).render(&p, fitted(renderer(name).defaultSize(), QRectF(QPointF(), size)));
    return out;
}

QSizeF ImageAsset::size() const { return renderer(name).defaultSize(); }

QImage ImageAsset::templateImage(const QSizeF& size, double scale, const QColor& color) const {
    QImage shape = image(size, scale);
    QPainter tint(&shape);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(QRectF(QPointF(), size), color);
    return shape;
}

void ImageAsset::paintTemplate(QPainter& painter, const QRectF& rect, const QColor& color) const {
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(rect.topLeft(), templateImage(rect.size(), scale, color));
}

AppearanceObserver& AppearanceObserver::shared() {
    static AppearanceObserver* observer = new AppearanceObserver();  // lives as long as the process
    return *observer;
}

AppearanceObserver::AppearanceObserver() {
    auto& service = platform::AppearanceService::shared();
    dark_ = service.isDark();
    observation_ = service.observe([this](const platform::Appearance& appearance) {
        if (appearance.dark == dark_) return;
        dark_ = appearance.dark;
        emit appearanceChanged();
    });
}

AppearanceObserver::~AppearanceObserver() { platform::AppearanceService::shared().removeObserver(observation_); }

}  // namespace korvel
