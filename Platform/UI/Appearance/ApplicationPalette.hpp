#pragma once

#include <QPalette>

namespace platform {

/// The widgets' palette (QPalette, on the Fusion style's standard one) for a light or dark appearance, made from
/// the named colours (PaletteColor). In the light appearance the style keeps its own edge shades and disabled
/// colours; the dark appearance sets them all.
QPalette applicationPalette(bool dark);

/// Keeps the application's palette in line with the appearance service: sets it now for
/// AppearanceService::shared() and again whenever that turns light or dark. Both programs call it once at start;
/// calling it again does nothing more. GUI thread, with a QApplication.
void followAppearanceWithPalette();

}  // namespace platform
