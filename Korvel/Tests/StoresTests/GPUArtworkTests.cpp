/*
 * Draws the icon chosen for five kinds of graphics processor and measures the resulting pixels, so
 * artwork of the wrong colour, size or position fails. The name, the icon and its tinted image all
 * come from the same catalog item, built by gpu. A global environment sets up the GUI application
 * before the first test runs.
 */
#include <gtest/gtest.h>

#include <set>

#include <QGuiApplication>
#include <QImage>

#include "Korvel/New/Stores/HardwareCatalogPresentation.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace korvel {
namespace {

class QtEnvironment final : public testing::Environment {
public:
    void SetUp() override {
        korvel::testsupport::ensureGuiApplication("gpu-artwork-tests");
    }
};
// GoogleTest must know its environments before the tests start, hence the static initialiser. It
// takes ownership of the object, so nothing here may delete it.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new QtEnvironment);

HardwareGPUCatalogItem gpu(std::string name, std::optional<std::string> vendor, bool removable = false) {
    HardwareGPUCatalogItem item;
    item.name = std::move(name);
    item.vendor = std::move(vendor);
    item.isRemovable = removable;
    return item;
}

// Every processor gets artwork of its own, drawn like the program's symbols: a template of one colour whose ink
// spans 17.5 to 22 of the 24-unit grid along its longer side and is centred, at any scale.
TEST(GPUArtwork, EveryKindOfProcessorHasATemplateOnTheSymbolGrid) {
    const HardwareGPUCatalogItem kinds[] = {
        gpu("Radeon", "Intel Corporation", true), gpu("Radeon Pro", "Advanced Micro Devices, Inc."),
        gpu("UHD 630", "Intel Corporation"), gpu("eGPU", "Blackmagic Design"), gpu("llvmpipe", std::nullopt)};
    std::set<std::string> names;
    for (const auto& kind : kinds) {
        const std::string name = hardwarepresentation::gpuIconName(kind);
        names.insert(name);
        const auto icon = hardwarepresentation::gpuIcon(kind);
        ASSERT_TRUE(icon) << name;
        for (double scale : {1.0, 2.0}) {
            const QImage image = icon->templateImage(QSizeF(48, 48), scale, QColor(200, 30, 40));
            ASSERT_EQ(image.size(), QSize(48, 48) * scale) << name;
            QRect ink;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.alpha() <= 64) continue;  // faint edges lose colour precision to premultiplication
                    ASSERT_NEAR(c.red(), 200, 3) << name << " at " << x << "," << y;
                    ASSERT_NEAR(c.green(), 30, 3) << name << " at " << x << "," << y;
                    // Uniting with a null rectangle yields the other one, so the first inked pixel
                    // starts the box. A blank image leaves the width at 0 and fails the lower
                    // limit below.
                    ink |= QRect(x, y, 1, 1);
                }
            // One grid unit is 2 pixels at scale 1 and 4 at scale 2, so the accepted ink is 35 to
            // 44 pixels long at scale 1.
            const double unit = image.width() / 24.0;
            const double longer = std::max(ink.width(), ink.height()) / unit;
            EXPECT_GE(longer, 17.5) << name;
            EXPECT_LE(longer, 22) << name;
            EXPECT_NEAR(ink.center().x() / unit, 12, 1.2) << name;
            EXPECT_NEAR(ink.center().y() / unit, 12, 1.2) << name;
        }
    }
    // A set drops duplicates, so two kinds sharing a name would leave fewer than 5.
    EXPECT_EQ(names.size(), 5u);
}

}  // namespace
}  // namespace korvel
