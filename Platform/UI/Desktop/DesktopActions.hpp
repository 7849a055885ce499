#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <QDBusConnection>
#include <QUrl>

namespace platform {

/// What a finished export tells the desktop: a notice to the user and the file shown in the file manager. A
/// value of functions, so tests record what would have been shown.
struct DesktopActions {
    /// Told once whether the desktop did it. Never before the call that was given it returned where a service was
    /// asked: the answer is heard later on the calling thread's event loop (the GUI thread).
    using Answered = std::function<void(bool done)>;

    /// A notice with the default sound; the texts are shown as plain text. `answered` hears false when no
    /// notification server took it.
    std::function<void(const std::string& title, const std::string& message, Answered answered)> notify;
    /// Opens a file manager window with the file selected; where no file manager answers, opens its folder.
    /// `answered` hears false when neither could be done.
    std::function<void(const std::filesystem::path& file, Answered answered)> reveal;
    /// Opens the file with its default application. False when the desktop has none for it.
    std::function<bool(const std::filesystem::path& file)> open;

    /// Over the session bus (org.freedesktop.Notifications, org.freedesktop.FileManager1) and the desktop's
    /// URL handlers. Never waits for a service, which the bus may first have to start. GUI thread.
    static DesktopActions system();
    /// The same over `bus`, with `openUrl` for a folder or file (the desktop's URL handlers in `system()`).
    static DesktopActions over(const QDBusConnection& bus, std::function<bool(const QUrl&)> openUrl);
};

}  // namespace platform
