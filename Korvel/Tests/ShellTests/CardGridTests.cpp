/*
 * Checks the arithmetic of the card grid: column counts, total sizes and card frames, first
 * through the layout's static functions and then through a real layout on a widget. The cases
 * share cards of 270 by 220 with a spacing of 16, so columns start 286 apart and rows 236 apart.
 * Expected values are written out by hand, so a change in rounding or spacing fails the row it
 * touches.
 */
#include <gtest/gtest.h>

#include "Korvel/Tests/ShellTests/ShellTestSupport.hpp"

#include <QWidget>

#include "Korvel/New/FixedCardGridLayout.hpp"

namespace korvel {
namespace {

using test::PrintTo;

struct GridCase {
    const char* name;
    std::optional<double> width;
    int count;
    int columns;
    QSizeF size;
};

class CardGridTest : public testing::TestWithParam<GridCase> {};

TEST_P(CardGridTest, ColumnsAndSize) {
    const auto& c = GetParam();
    const QSizeF card(270, 220);
    // The column count is compared only for a positive width; the other rows check the size alone.
    if (c.width && *c.width > 0) {
        EXPECT_EQ(FixedCardGridLayout::columns(*c.width, card, 16), c.columns);
    }
    EXPECT_EQ(FixedCardGridLayout::sizeThatFits(c.width, c.count, card, 16), c.size);
}

// Two cards need 2 * 270 + 16 = 556, so that width just holds them. Nine cards in 1200 make three
// rows, 3 * 220 + 2 * 16 = 692.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardGridTest,
    testing::Values(GridCase{"NineCardsIn1200", 1200.0, 9, 4, {1200, 692}},
                    GridCase{"NoWidthProposed", std::nullopt, 4, 4, {1200, 220}},
                    GridCase{"NarrowerThanOneCard", 100.0, 3, 1, {100, 3 * 220 + 2 * 16}},
                    GridCase{"OneRowHasNoSpacing", 900.0, 2, 3, {900, 220}},
                    GridCase{"NoCards", 1200.0, 0, 4, {0, 0}},
                    GridCase{"ZeroWidth", 0.0, 5, 1, {0, 0}},
                    GridCase{"NegativeWidthIsZero", -50.0, 5, 1, {0, 0}},
                    GridCase{"ExactlyTwoColumns", 556.0, 3, 2, {556, 456}}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(CardGridPlacementTest, PlacesRowByRowFromTheLeadingEdge) {
    const auto frames = FixedCardGridLayout::frames(QRectF(10, 20, 1200, 800), 6, QSizeF(270, 220), 16);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0], QRectF(10, 20, 270, 220));
    EXPECT_EQ(frames[3], QRectF(10 + 3 * 286, 20, 270, 220));
    EXPECT_EQ(frames[4], QRectF(10, 20 + 236, 270, 220));
    EXPECT_TRUE(FixedCardGridLayout::frames(QRectF(0, 0, 0, 100), 3, QSizeF(270, 220), 16).empty());
}

// At 600 a third column would not fit, as it needs 3 * 270 + 2 * 16 = 842, so five cards fill
// three rows.
TEST(CardGridPlacementTest, LayoutPlacesItsWidgets) {
    QWidget host;
    auto* grid = new FixedCardGridLayout(QSize(270, 220), 16, &host);
    std::vector<QWidget*> cards;
    for (int i = 0; i < 5; ++i) {
        cards.push_back(new QWidget(&host));
        grid->addWidget(cards.back());
    }
    grid->setGeometry(QRect(0, 0, 600, 1000));  // two columns
    EXPECT_EQ(cards[1]->geometry(), QRect(286, 0, 270, 220));
    EXPECT_EQ(cards[2]->geometry(), QRect(0, 236, 270, 220));
    EXPECT_EQ(grid->heightForWidth(600), 3 * 220 + 2 * 16);
}

}  // namespace
}  // namespace korvel
