#include <memory>
#include <set>
#include <string>

#include <QImage>
#include <QPainter>

#include "Korvel/Tests/CollectionItemsTests/ItemFixtures.hpp"
#include "Korvel/Tests/CollectionItemsTests/TestApp.hpp"

namespace korvel {
namespace {

using namespace korvel::items;

class ItemRenderTest : public ItemTest, public testing::WithParamInterface<std::size_t> {};

// Each item, set up with its fixture, draws something at its own size: a good share of pixels differ from the
// window colour behind it and it draws in more than one colour, so an item that lays out nothing or paints
// blank fails.
TEST_P(ItemRenderTest, RendersItsFixtureOffscreen) {
    const auto fixture = fixtures::all().at(GetParam());
    std::unique_ptr<CollectionViewItem> item(fixture.make());
    item->resize(int(fixture.width), int(fixture.height));
    item->show();
    QApplication::processEvents();
    const QColor window = item->palette().color(QPalette::Window);
    QImage image(item->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(window);
    item->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int changed = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel != window.rgb()) ++changed;
            colours.insert(pixel);
        }
    const double share = double(changed) / double(image.width() * image.height());
    EXPECT_GT(share, 0.003) << fixture.name;
    EXPECT_GE(colours.size(), 2u) << fixture.name;
}

std::string renderCaseName(const testing::TestParamInfo<std::size_t>& info) { return fixtures::names().at(info.param); }

INSTANTIATE_TEST_SUITE_P(Items, ItemRenderTest, testing::Range<std::size_t>(0, fixtures::names().size()), renderCaseName);

TEST_F(ItemTest, FixtureNamesFollowTheFixtures) {
    std::vector<std::string> made;
    for (const auto& fixture : fixtures::all()) made.push_back(fixture.name);
    EXPECT_EQ(made, fixtures::names());
}

}  // namespace
}  // namespace korvel
