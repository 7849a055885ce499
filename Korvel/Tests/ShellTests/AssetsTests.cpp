#include <gtest/gtest.h>

#include <QByteArray>

#include "Korvel/Legacy/LegacyUI/Views/OverlayViews.hpp"
#include "Korvel/Resources/Assets.hpp"

namespace korvel {
namespace {

TEST(AssetsTest, EveryNamedAnimationIsCompiledInAndLoads) {
    for (const auto which : korvelanimation::allCases) {
        const std::string name(korvelanimation::fileName(which));
        SCOPED_TRACE(name);
        EXPECT_TRUE(korvelanimation::exists(name));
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
        const bool loading = which == KorvelAnimation::rippleLoading || which == KorvelAnimation::radar;
        EXPECT_EQ(korvelanimation::animation(which).loops, loading) << korvelanimation::fileName(which);
        // The overlay views play them by the same files.
        EXPECT_EQ(korvelanimationkind::repeats(which), loading);
        EXPECT_DOUBLE_EQ(korvelanimationkind::duration(which), korvelanimation::animation(which).duration);
    }
}

TEST(AssetsTest, AnAnimationFileIsReadStrictly) {
    EXPECT_EQ(korvelanimation::parse(R"({"name": "radar", "duration": 2, "loops": true})"),
              (KorvelAnimationFile{"radar", 2, true}));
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
    for (const char* text : refused) EXPECT_EQ(korvelanimation::parse(QByteArray(text)), std::nullopt) << text;
}

}  // namespace
}  // namespace korvel
