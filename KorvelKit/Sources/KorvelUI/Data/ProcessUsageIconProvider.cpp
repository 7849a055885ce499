/*
 * Chooses the icon for a process row: the kernel image for the kernel's entry, otherwise whatever
 * the caller's fallback returns. genericProgramIcon stands apart from that choice, and the icon
 * methods here do not call it. The kernel image and the generic icons are kept for the life of the
 * process, the latter one per pair of theme names.
 */
#include "KorvelUI/Data/ProcessUsageIconProvider.hpp"

#include <map>
#include <mutex>

#include <QPixmap>

#include "KorvelUI/Data/KorvelUIResources.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

bool ProcessUsageIconProvider::isKernel(const StatsProcessUsageSnapshot& snapshot) {
    return snapshot.processID == 0 || snapshot.path == "kernel_task" || snapshot.name == "macOS Kernel" ||
           snapshot.name == "Linux Kernel";
}

std::optional<WidgetIcon> ProcessUsageIconProvider::icon(const StatsProcessUsageSnapshot& snapshot,
                                                         const ProcessIconCallback& fallback) {
    // kernelIcon() is called only for the kernel's entry, so its file is not looked for until one
    // appears.
    if (isKernel(snapshot)) return icon(snapshot, fallback, kernelIcon());
    return icon(snapshot, fallback, std::nullopt);
}

std::optional<WidgetIcon> ProcessUsageIconProvider::icon(const StatsProcessUsageSnapshot& snapshot,
                                                         const ProcessIconCallback& fallback,
                                                         const std::optional<WidgetIcon>& kernelImage) {
    // Checked again because callers may pass a kernel image along with any process.
    if (isKernel(snapshot) && kernelImage) return kernelImage;
    // Calling an empty std::function would throw.
    if (!fallback) return std::nullopt;
    return fallback(snapshot);
}

const std::optional<WidgetIcon>& ProcessUsageIconProvider::kernelIcon() {
    // Runs once, even with several threads calling. A failure is kept too, so a folder set through
    // KorvelUIResources after the first call has no effect here.
    static const std::optional<WidgetIcon> image = []() -> std::optional<WidgetIcon> {
        const auto file = KorvelUIResources::url("macos-kernel", "svg");
        if (!file) return std::nullopt;
        WidgetIcon icon(QString::fromStdString(file->string()));
        if (icon.isNull()) return std::nullopt;
        return icon;
    }();
    return image;
}

WidgetIcon ProcessUsageIconProvider::genericProgramIcon() {
    // Made once per icon theme: the rows ask for it with every batch.
    static std::mutex mutex;
    static std::map<QString, WidgetIcon> made;
    std::lock_guard lock(mutex);
    // Both names form the key, since a change of either can change what fromTheme finds.
    const QString theme = QIcon::themeName() + QLatin1Char('/') + QIcon::fallbackThemeName();
    if (const auto found = made.find(theme); found != made.end()) return found->second;
    QIcon icon;
    for (const char* generic : {"application-x-executable", "application-default-icon"}) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(generic));
        // An icon can be non-null and still draw nothing, so a small pixmap is tried before it is
        // accepted.
        if (!themed.isNull() && !themed.pixmap(QSize(16, 16)).isNull()) {
            icon = themed;
            break;
        }
    }
    if (icon.isNull()) {
        const QColor grey = platform::systemcolor::resolve(platform::SystemColor::systemGray);
        // Two sizes are drawn so that small and larger rows each have a picture near their size.
        for (const int side : {16, 32})
            icon.addPixmap(QPixmap::fromImage(platform::SymbolImage::image(QStringLiteral("terminal"), QSizeF(side, side), grey, 2)));
    }
    // The lookup above failed under the same lock, so this inserts a new entry.
    return made.emplace(theme, icon).first->second;
}

}  // namespace korvel
