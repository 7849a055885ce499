#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

/// What a finished export tells the desktop: a notice to the user and the file shown in the file manager. A
/// value of functions, so tests record what would have been shown.
struct DesktopActions {
    /// A notice with the default sound; the texts are shown as plain text. False when no notification server took it.
    std::function<bool(const std::string& title, const std::string& message)> notify;
    /// Opens a file manager window with the file selected; without a file manager service, opens its folder.
    /// False when neither could be done.
    std::function<bool(const std::filesystem::path& file)> reveal;
    /// Opens the file with its default application. False when the desktop has none for it.
    std::function<bool(const std::filesystem::path& file)> open;

    /// Over the session bus (org.freedesktop.Notifications, org.freedesktop.FileManager1) and the desktop's
    /// URL handlers. GUI thread.
    static DesktopActions system();
};

}  // namespace platform
