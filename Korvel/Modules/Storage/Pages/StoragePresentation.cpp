/*
 * Chooses a drive's picture, from the desktop theme first and from the built-in symbols second,
 * and formats byte counts the same way for the pages that use it.
 */
#include "Korvel/Modules/Storage/Pages/StoragePresentation.hpp"

#include <QIcon>
#include <QPainter>

#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "Korvel/New/Stores/HardwareCatalogPresentation.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel::storagepages {

QImage diskImage(const HardwareDiskCatalogItem& disk, int size) {
    const QIcon themed = QIcon::fromTheme(QString::fromStdString(hardwarepresentation::diskIconName(disk)));
    if (!themed.isNull()) {
        const QImage image = themed.pixmap(size, size).toImage();
        // A theme can know the icon's name and still yield no pixmap at this size; the drive
        // symbol is then used as well.
        if (!image.isNull()) return image;
    }
    const QString symbol = disk.isInternal ? QStringLiteral("internaldrive") : QStringLiteral("externaldrive");
    // With no symbol either the image is null, which callers test before making an icon of it.
    if (!platform::SymbolImage::exists(symbol)) return {};
    return platform::SymbolImage::image(symbol, QSizeF(size, size),
                                        platform::systemcolor::resolve(platform::SystemColor::secondaryLabel));
}

QString byteText(std::uint64_t bytes) {
    return QString::fromStdString(byteCountString(bytes, platform::ByteCountFormatter::useAll,
                                                  platform::ByteCountFormatter::CountStyle::file, false));
}

}  // namespace korvel::storagepages
