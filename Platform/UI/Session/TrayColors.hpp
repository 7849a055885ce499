#pragma once

#include <QColor>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "Platform/UI/Appearance/Appearance.hpp"

namespace platform::session {

/// The colours an X11 tray gives its icons to draw in (`_NET_SYSTEM_TRAY_COLORS` on the window that owns the
/// screen's tray selection): the normal foreground, then those for errors, warnings and success.
struct TrayColors {
    QColor normal;
    QColor error;
    QColor warning;
    QColor success;

    bool operator==(const TrayColors&) const = default;

    /// The property's twelve values (red, green, blue of each colour, 16 bits each); none for any other length.
    static std::optional<TrayColors> fromProperty(std::span<const std::uint32_t> values);
};

/// Where a tray's published colours are read. The X11 one asks the display the program runs on.
class TrayColorSource {
public:
    virtual ~TrayColorSource() = default;
    /// The colours of the tray on the program's screen now; none when no tray publishes them.
    virtual std::optional<TrayColors> colors() const = 0;
};

/// Reads the property from the owner of `_NET_SYSTEM_TRAY_S<screen>` over the program's X11 connection; none on
/// another display server. GUI thread.
class X11TrayColorSource final : public TrayColorSource {
public:
    std::optional<TrayColors> colors() const override;
};

/// The look of an X11 tray's icons: light marks where the tray gives a light foreground (a dark panel), dark marks
/// where it gives a dark one; a tray that gives none is judged by its background (`background`, read only then),
/// and without that either the desktop's look stands. The rest of the look (accent, contrast) is the desktop's.
Appearance trayLook(const TrayColorSource& source, const std::function<std::optional<bool>()>& backgroundIsDark,
                    const Appearance& desktop);

}  // namespace platform::session
