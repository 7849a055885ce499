#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>

#include "Platform/UI/Appearance/DynamicColor.hpp"

class QPainter;

namespace korvel {

/// An image of the program's own artwork (compiled in under :/korvel/images), looked up by name. The names used
/// in the program are all present; a missing one is a programming error and stops the program.
struct ImageAsset {
    std::string name;

    static bool exists(const std::string& name);
    /// The artwork's own size in points (the proportions it is fitted with).
    QSizeF size() const;
    /// Draws the image as a template: its shape in `color`, fitted to `rect` with its aspect ratio kept.
    void paintTemplate(QPainter& painter, const QRectF& rect, const QColor& color) const;
    /// The image at its own colours, `size` logical pixels at `scale` device pixels per pixel.
    QImage image(const QSizeF& size, double scale = 1) const;
    /// The image as a template, its shape in `color`, `size` logical pixels at `scale` device pixels per pixel.
    /// The last `keptTemplateImages` made are kept and handed out again (main thread only).
    QImage templateImage(const QSizeF& size, double scale, const QColor& color) const;
    static constexpr std::size_t keptTemplateImages = 48;
};

/// A colour of the program's own, looked up by name: the top and bottom colours of the gradients that show cool,
/// hot and dangerous temperatures and health. Each is a constant made once; its colour (one that follows the
/// appearance) is made on first use and kept. A name the program does not hold is a programming error and stops
/// the program.
class ColorAsset {
public:
    static const ColorAsset tempCoolTop;
    static const ColorAsset tempCoolBottom;
    static const ColorAsset tempHotTop;
    static const ColorAsset tempHotBottom;
    static const ColorAsset tempDangerTop;
    static const ColorAsset tempDangerBottom;
    static const ColorAsset healthTop;
    static const ColorAsset healthBottom;

    /// The eight, in pairs of top and bottom.
    static const std::array<const ColorAsset*, 8>& all();
    static bool exists(std::string_view name);
    static const ColorAsset& named(std::string_view name);

    const std::string& name() const { return name_; }
    /// The colour, made on first use and kept.
    const platform::DynamicColor& color() const;
    /// How many times the colour was made (once at most).
    int resolutions() const { return resolutions_; }

    ColorAsset(const ColorAsset&) = delete;
    ColorAsset& operator=(const ColorAsset&) = delete;

private:
    ColorAsset(std::string name, platform::DynamicColor (*make)());
    std::string name_;
    platform::DynamicColor (*make_)();
    mutable std::optional<platform::DynamicColor> color_;
    mutable int resolutions_ = 0;
};

/// The program's own animations. Each is the JSON file of its name under :/korvel/animations, compiled in: our
/// own small format holding what the overlay views draw by (`OverlayAnimationView` paints the pictures in code):
/// {"name": file name, "duration": seconds of one play (positive), "loops": whether it plays on until replaced}.
enum class KorvelAnimation { success, error, rippleLoading, radar, heart, envelope, checkStripes };

/// One animation file, as loaded.
struct KorvelAnimationFile {
    std::string name;
    double duration = 0;
    bool loops = false;
    bool operator==(const KorvelAnimationFile&) const = default;
};

namespace korvelanimation {

inline constexpr std::array<KorvelAnimation, 7> allCases{KorvelAnimation::success,       KorvelAnimation::error,
                                                         KorvelAnimation::rippleLoading, KorvelAnimation::radar,
                                                         KorvelAnimation::heart,         KorvelAnimation::envelope,
                                                         KorvelAnimation::checkStripes};

constexpr std::string_view fileName(KorvelAnimation animation) {
    switch (animation) {
    case KorvelAnimation::success: return "checkSuccess";
    case KorvelAnimation::error: return "crossError";
    case KorvelAnimation::rippleLoading: return "rippleLoading";
    case KorvelAnimation::radar: return "radar";
    case KorvelAnimation::heart: return "heart";
    case KorvelAnimation::envelope: return "envelope";
    case KorvelAnimation::checkStripes: return "checkStripes";
    }
    return {};
}

/// The resource path of an animation file name.
QString resourcePath(std::string_view fileName);
/// The animation of a file name ("envelope"); none for a name the program has no animation of.
std::optional<KorvelAnimation> named(std::string_view fileName);
/// Whether the program holds an animation file of that name.
bool exists(std::string_view fileName);
/// The file's text read as an animation; none when it is not one (not JSON, a field missing or of the wrong
/// kind, a duration that is not positive).
std::optional<KorvelAnimationFile> parse(const QByteArray& text);
/// The animation, loaded from its file on first use and kept for the process. The names are fixed in the
/// program and compiled in: a missing or unreadable file is a programming error and stops the program.
const KorvelAnimationFile& animation(KorvelAnimation animation);

}  // namespace korvelanimation

}  // namespace korvel
