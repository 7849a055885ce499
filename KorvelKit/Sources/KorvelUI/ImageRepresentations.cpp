/*
 * Picks single sizes out of multi-size icons, finds the icon for a file and takes pictures of
 * widgets. File icons come in two stages: fileIconNames() reads the file and yields plain strings,
 * and fileIcon() turns these into a QIcon on the GUI thread. loadFileIcon() joins the stages
 * through a promise fulfilled on a worker and a watcher that lives with the caller's context. Both
 * reduced() and iconOfSize() choose by exact width through representation() and fall back to the
 * whole icon.
 */
#include "KorvelUI/ImageRepresentations.hpp"

#include <algorithm>
#include <memory>

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QPromise>
#include <QThreadPool>

#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {

// The width must match exactly, in points: an image 64 pixels wide at ratio 2 counts as 32, and
// beats a 32 by 32 one at ratio 1 if it is taller in pixels.
std::optional<QImage> representation(const std::vector<QImage>& representations, double width) {
    std::vector<const QImage*> matching;
    for (const QImage& image : representations)
        if (!image.isNull() && image.deviceIndependentSize().width() == width) matching.push_back(&image);
    if (matching.empty()) return std::nullopt;
    // The sort has to be stable, or which of several equally tall images ends up last would be
    // left open.
    std::stable_sort(matching.begin(), matching.end(),
                     [](const QImage* a, const QImage* b) { return a->height() < b->height(); });
    return *matching.back();  // the tallest; of equally tall ones the last given
}

std::vector<QImage> representations(const QIcon& icon) {
    std::vector<QImage> images;
    for (const QSize& size : icon.availableSizes()) {
        // The explicit ratio of 1 keeps the screen's scale out, so that the widths compared later
        // are plain pixel counts.
        QImage image = icon.pixmap(size, 1.0).toImage();
        if (image.isNull()) continue;
        image.setDevicePixelRatio(1.0);
        images.push_back(std::move(image));
    }
    return images;
}

QIcon reduced(const QIcon& icon, double width) {
    const std::optional<QImage> chosen = representation(representations(icon), width);
    if (!chosen) return icon;
    QIcon only;
    only.addPixmap(QPixmap::fromImage(*chosen));
    return only;
}

FileIconNames fileIconNames(const QString& path) {
    const QFileInfo info(path);
    FileIconNames names;
    names.directory = info.isDir();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchDefault);
    names.mimeType = type.name();
    names.iconName = type.iconName();
    names.genericIconName = type.genericIconName();
    return names;
}

QIcon fileIcon(const FileIconNames& names) {
    const QFileIconProvider provider;
    const QIcon generic = provider.icon(names.directory ? QAbstractFileIconProvider::Folder
                                                        : QAbstractFileIconProvider::File);
    if (names.directory) return QIcon::fromTheme(QStringLiteral("folder"), generic);
    // Asked first, because a theme without the specific icon should still get a chance with the
    // generic name before the plain file icon is used.
    if (!names.iconName.isEmpty() && QIcon::hasThemeIcon(names.iconName)) return QIcon::fromTheme(names.iconName);
    if (!names.genericIconName.isEmpty()) return QIcon::fromTheme(names.genericIconName, generic);
    return generic;
}

QIcon fileIcon(const FileIconNames& names, double width, bool whole) {
    const QIcon icon = fileIcon(names);
    return whole ? icon : reduced(icon, width);
}

QImage fileIconOfSize(const FileIconNames& names, double representationWidth, int side) {
    return iconOfSize(fileIcon(names), representationWidth, side);
}

QImage iconOfSize(const QIcon& icon, double representationWidth, int side) {
    // A negative side becomes 0 and gives a null image, which is returned below before a painter
    // is opened on it.
    QImage square(std::max(side, 0), std::max(side, 0), QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    if (square.isNull()) return square;
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target(0, 0, side, side);
    // A chosen image is stretched to fill the square even if it is not square itself, whereas
    // QIcon::paint() keeps the proportions.
    if (const std::optional<QImage> chosen = representation(representations(icon), representationWidth))
        painter.drawImage(target, *chosen);
    else
        icon.paint(&painter, target);
    return square;
}

void loadFileIcon(const QString& path, double width, bool whole, QObject* context, std::function<void(QIcon)> done) {
    // QPromise can only be moved; sharing it lets the worker's lambda be copied.
    auto promise = std::make_shared<QPromise<FileIconNames>>();
    // As a child of the context the watcher dies with it, and the delivery too. A parent must live
    // on the same thread, so call this on the context's thread.
    auto* watcher = new QFutureWatcher<FileIconNames>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, width, whole, done = std::move(done)] {
                         // Theme icons are built on the GUI thread; only the type lookup read the file.
                         if (watcher->future().resultCount() > 0) done(fileIcon(watcher->result(), width, whole));
                         watcher->deleteLater();
                     });
    // Set after the connection, so that the finished signal cannot come before anyone listens.
    watcher->setFuture(promise->future());
    promise->start();
    platform::backgroundWork().start([promise, path] {
        promise->addResult(fileIconNames(path));
        promise->finish();
    });
}

std::optional<QImage> snapshotImage(QWidget& widget) {
    if (widget.width() <= 0 || widget.height() <= 0) return std::nullopt;
    const QPixmap picture = widget.grab();
    if (picture.isNull()) return std::nullopt;
    return picture.toImage();
}

}  // namespace korvel
