#pragma once

#include <filesystem>

namespace platform {

/// Where Korvel's executables and data files are, worked out from one executable's path. The install layout
/// (cmake/KorvelInstall.cmake) puts the GUI programs in `<prefix>/bin`, the daemon in `<prefix>/libexec/korvel`
/// and the data in `<prefix>/share/korvel`; the build tree keeps every executable in `<build>/bin` and the data
/// in `<build>/share/korvel`. From an executable in folder D:
///
/// | D                         | programs     | daemon                                           | data                |
/// |---------------------------|--------------|--------------------------------------------------|---------------------|
/// | `<prefix>/libexec/korvel` | `<prefix>/bin` | D                                              | `<prefix>/share/korvel` |
/// | `<prefix>/bin`            | D            | `<prefix>/libexec/korvel` if that folder exists, else D | `<prefix>/share/korvel` |
/// | anything else             | D            | D                                                | `D/../share/korvel` |
///
/// (The folder names are the configured ones; "bin", "libexec" and "share" by default.) The build tree matches
/// the second row, and has no libexec folder. Paths are lexically normal; only the daemon's folder is looked at
/// on disk.
struct InstallLayout {
    std::filesystem::path programs;  ///< korvel and korvel-monitor
    std::filesystem::path daemon;    ///< korvel-daemon
    std::filesystem::path data;      ///< the data folder

    static InstallLayout forExecutable(const std::filesystem::path& executable);
    /// The running process's, from /proc/self/exe. When that link cannot be read (no /proc), the configured
    /// install prefix's.
    static InstallLayout current();

    /// True for an installed program (the daemon has its own libexec folder); false in the build tree and for a
    /// copy run from elsewhere, which must not leave lasting traces such as login items in the user's session.
    bool isInstalled() const { return daemon != programs; }

    bool operator==(const InstallLayout&) const = default;
};

}  // namespace platform
