#include "KorvelUI/Data/ProcessUsageIconProvider.hpp"

#include "KorvelUI/Data/KorvelUIResources.hpp"

namespace korvel {

bool ProcessUsageIconProvider::isKernel(const StatsProcessUsageSnapshot& snapshot) {
    return snapshot.processID == 0 || snapshot.path == "kernel_task" || snapshot.name == "macOS Kernel" ||
           snapshot.name == "Linux Kernel";
}

std::optional<WidgetIcon> ProcessUsageIconProvider::icon(const StatsProcessUsageSnapshot& snapshot,
                                                         const ProcessIconCallback& fallback) {
    if (isKernel(snapshot)) return icon(snapshot, fallback, kernelIcon());
    return icon(snapshot, fallback, std::nullopt);
}

std::optional<WidgetIcon> ProcessUsageIconProvider::icon(const StatsProcessUsageSnapshot& snapshot,
                                                         const ProcessIconCallback& fallback,
                                                         const std::optional<WidgetIcon>& kernelImage) {
    if (isKernel(snapshot) && kernelImage) return kernelImage;
    if (!fallback) return std::nullopt;
    return fallback(snapshot);
}

const std::optional<WidgetIcon>& ProcessUsageIconProvider::kernelIcon() {
    static const std::optional<WidgetIcon> image = []() -> std::optional<WidgetIcon> {
        const auto file = KorvelUIResources::url("macos-kernel", "svg");
        if (!file) return std::nullopt;
        WidgetIcon icon(QString::fromStdString(file->string()));
        if (icon.isNull()) return std::nullopt;
        return icon;
    }();
    return image;
}

}  // namespace korvel
