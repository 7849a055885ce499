#pragma once

#include <functional>
#include <optional>

#include "KorvelFoundation/Stats/StatsProcessUsageSnapshot.hpp"
#include "KorvelUI/Data/WidgetData.hpp"

namespace korvel {

using ProcessIconCallback = std::function<std::optional<WidgetIcon>(const StatsProcessUsageSnapshot&)>;

// The icon beside a process in the process lists: the kernel's own image for the kernel's entry, the caller's
// fallback for every other process (and for the kernel when its image is missing).
struct ProcessUsageIconProvider {
    // Process 0, the path "kernel_task", or the names "macOS Kernel" and "Linux Kernel" (exact comparisons).
    static bool isKernel(const StatsProcessUsageSnapshot& snapshot);
    static std::optional<WidgetIcon> icon(const StatsProcessUsageSnapshot& snapshot,
                                          const ProcessIconCallback& fallback);
    // The same with a given kernel image.
    static std::optional<WidgetIcon> icon(const StatsProcessUsageSnapshot& snapshot,
                                          const ProcessIconCallback& fallback,
                                          const std::optional<WidgetIcon>& kernelImage);
    // The "macos-kernel.svg" resource, loaded on first use and kept; none when the resource is missing.
    static const std::optional<WidgetIcon>& kernelIcon();
    // The icon of a process without an application icon of its own (a command, a service): the icon theme's
    // generic program icon where the theme has one that draws, else our terminal symbol in grey, which reads on
    // light and dark rows alike. Never empty.
    static WidgetIcon genericProgramIcon();
};

}  // namespace korvel
