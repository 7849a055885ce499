/*
 * Checks that the animations, images and gradient colours looked up by name are present and
 * usable, and that the animation parser refuses malformed input. The animation tests walk the list
 * of all cases, while the image and colour tests hold their own lists of names, so a name added
 * elsewhere is not covered until it is added here. Objects that must be made once are compared by
 * address, since equal values alone would not show that they were kept.
 */
#include <gtest/gtest.h>

#include <set>

#include <QByteArray>
#include <QImage>

#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"

namespace korvel {
namespace {

TEST(AssetsTest, EveryNamedAnimationIsCompiledInAndLoads) {
    for (const auto which : korvelanimation::allCases) {
        const std::string name(korvelanimation::fileName(which));
        SCOPED_TRACE(name);
        EXPECT_TRUE(korvelanimation::exists(name));
        // Held by reference, so that the second call below can be compared by address; a file read
        // again into another object would fail there even with equal contents.
        const auto& file = korvelanimation::animation(which);
        EXPECT_EQ(file.name, name);
        EXPECT_GT(file.duration, 0);
        // Loaded once and kept.
        EXPECT_EQ(&korvelanimation::animation(which), &file);
    }
}

TEST(AssetsTest, TheErrorAnimationIsTheCrossAndTheLoadingOnesLoop) {
    EXPECT_EQ(korvelanimation::fileName(KorvelAnimation::error), "crossError");
    EXPECT_EQ(korvelanimation::fileName(KorvelAnimation::success), "checkSuccess");
    for (const auto which : korvelanimation::allCases) {
        // Exactly these two cases may loop; each other case has to play once, so a new looping
        // animation must be added to this condition.
        const bool loading = which == KorvelAnimation::rippleLoading || which == KorvelAnimation::radar;
        EXPECT_EQ(korvelanimation::animation(which).loops, loading) << korvelanimation::fileName(which);
        // The overlay views play them by the same files.
        EXPECT_EQ(korvelanimationkind::repeats(which), loading);
        EXPECT_DOUBLE_EQ(korvelanimationkind::duration(which), korvelanimation::animation(which).duration);
    }
}

TEST(AssetsTest, EveryImageTheViewsLookUpIsCompiledInAndDraws) {
    const char* names[] = {
        "apps-icon", "battery-icon", "bolt-icon-small", "bolt-mask", "bolt-mask-border", "caches-icon",
        "catalina-wallpaper", "checkmark-circle", "command-tool-icon", "decoration-arc", "developer-icon",
        "disk-image-icon", "diskaccess-auth", "diskaccess-bg", "diskaccess-box", "diskaccess-korvel",
        "diskaccess-lock", "diskaccess-window", "downloads-icon", "email-attachments-icon", "error-indicator",
        "fan-blades-dark", "fan-blades-light", "health-badge-icon", "heart-icon-small", "icons-disclosure-arrow",
        "icons-disclosure-arrow-down", "kext", "kite-allow-selected", "kite-cursor", "kite-hidden-button-area",
        "kite-menu", "kite-menubar", "kite-preferences", "kite-preferences-window", "kite-security-item-selected",
        "kite-security-window", "kite-selected-menubar", "kite-settings-icon", "large-files-icon", "package-icon",
        "power-icon", "progressindicator-background", "ram-icon", "speedometer-background",
        "speedometer-checkmark-circle", "speedometer-indicator-background", "speedometer-indicator-border",
        "system-logs-icon", "temp-badge-icon", "tiny-sharp-bolt", "zentaro-icon", "user-logs-icon",
        "warning-indicator",
        // The sidebar's route icons.
        "dashboard-computer", "monitor", "clean", "trim", "optimize", "uninstaller", "storage", "battery",
        "graphics", "cooling", "settings",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Stops at the first missing name, since there would be nothing to draw for it.
        ASSERT_TRUE(ImageAsset::exists(name));
        const QImage image = ImageAsset{name}.image(QSizeF(24, 24));
        bool drawn = false;
        // One pixel that is not fully transparent is enough, and both loops end at the first one
        // found. An empty image has no rows, so it fails as well.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn) << "the artwork draws something";
    }
    // Without a name that is refused, the checks above would also pass if exists() said yes to
    // everything.
    EXPECT_FALSE(ImageAsset::exists("no-such-image"));
}

TEST(AssetsTest, TheGradientColoursAreReachableByNameAndMadeOnce) {
    const char* names[] = {"tempCoolTop",   "tempCoolBottom",   "tempHotTop", "tempHotBottom",
                           "tempDangerTop", "tempDangerBottom", "healthTop",  "healthBottom"};
    // The sizes are compared first because the loop uses one index for both lists, which must also
    // be in the same order.
    ASSERT_EQ(ColorAsset::all().size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(ColorAsset::all()[i]->name(), names[i]) << "in pairs of top and bottom";
        ASSERT_TRUE(ColorAsset::exists(names[i]));
        const ColorAsset& asset = ColorAsset::named(names[i]);
        const auto& first = asset.color();
        EXPECT_EQ(&asset.color(), &first);
        // The colour has been asked for twice by now, so a count of 1 shows that the second call
        // reused the first result.
        EXPECT_EQ(asset.resolutions(), 1);
        EXPECT_TRUE(first.resolve().isValid());
        EXPECT_EQ(first.resolve().alpha(), 255);
    }
    EXPECT_FALSE(ColorAsset::exists("tempWarmTop"));
    // The two ends of each gradient differ, and no two gradients share an end.
    std::set<QRgb> ends;
    // A set drops duplicates, so eight entries mean that all eight colours differ; if two
    // gradients shared one end, the size would be 7.
    for (const ColorAsset* asset : ColorAsset::all()) ends.insert(asset->color().resolve().rgba());
    EXPECT_EQ(ends.size(), 8u);
    EXPECT_EQ(ColorAsset::tempCoolTop.color().resolve(),
              platform::palettecolor::resolve(platform::PaletteColor::temperatureCoolTop))
        << "the cool gradient is the cooling page's";
}

TEST(AssetsTest, AnAnimationFileIsReadStrictly) {
    // The one accepted text sets the pattern: a name, a duration and a loops flag. The refused
    // ones below depart from it.
    EXPECT_EQ(korvelanimation::parse(R"({"name": "radar", "duration": 2, "loops": true})"),
              (KorvelAnimationFile{"radar", 2, true}));
    // The name must be there and not be empty. The duration must be a number above zero, so 0, -1
    // and the string "2" are refused. The loops flag must be a JSON boolean, so 1 does not pass
    // for true, and leaving it out is refused rather than read as false.
    const char* refused[] = {
        "",
        "not json",
        "[]",
        R"({"duration": 2, "loops": true})",
        R"({"name": "", "duration": 2, "loops": true})",
        R"({"name": "radar", "duration": "2", "loops": true})",
        R"({"name": "radar", "duration": 0, "loops": true})",
        R"({"name": "radar", "duration": -1, "loops": true})",
        R"({"name": "radar", "duration": 2})",
        R"({"name": "radar", "duration": 2, "loops": 1})",
    };
    // A refusal is an empty optional, and the text is printed on failure to tell which input got
    // through.
    for (const char* text : refused) EXPECT_EQ(korvelanimation::parse(QByteArray(text)), std::nullopt) << text;
}

}  // namespace
}  // namespace korvel
