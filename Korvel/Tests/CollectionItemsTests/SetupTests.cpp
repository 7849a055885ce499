/*
 * Drives the item views with small hand-made models and reads the result back from their child
 * views: texts, visibility, geometry, painted pixels and reported callbacks. Many tests set one
 * item up several times in a row, as happens to a reused cell, so that anything left over from the
 * earlier model shows. Where a view has to survive a set-up, its pointer is compared before and
 * after. Views lent to an item, such as a fan or a page, stay owned by the test, so they must have
 * left the item before it is destroyed.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DisclosureButton.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/QvSwitch.hpp"
#include "Korvel/Tests/CollectionItemsTests/ItemFixtures.hpp"
#include "Korvel/Tests/CollectionItemsTests/TestApp.hpp"
#include "Platform/UI/Animation/AnimationEngine.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace korvel {
namespace {

using namespace korvel::items;

using Option = SettingViewItem::Model::Option;

TEST_F(ItemTest, CardBadgeHidesOnlyWhenItsTextIsAbsentAndAReusedCardClearsItsImage) {
    CardViewItem card;
    card.setup({"Title", "Sub", fixtures::glyph(true), "New"});
    // The card is never shown, so isVisible() would be false for all its children; isHidden()
    // reads the child's own flag instead.
    EXPECT_FALSE(card.badgeView()->isHidden());
    EXPECT_EQ(card.badgeLabel()->text(), "New");
    // Absent and empty are told apart here: the subtitle and image are absent and must be cleared,
    // while the badge text is present but empty and keeps the badge on screen.
    card.setup({"Title", std::nullopt, std::nullopt, QString()});
    EXPECT_FALSE(card.badgeView()->isHidden()) << "an empty badge text shows an empty badge";
    EXPECT_EQ(card.badgeLabel()->text(), "");
    EXPECT_TRUE(card.imageView()->pixmap().isNull());
    EXPECT_EQ(card.subtitleLabel()->text(), "");
    // Unlike the badge, the subtitle label stays in place when its text is absent and merely
    // becomes empty.
    EXPECT_FALSE(card.subtitleLabel()->isHidden());
    card.setup({"Title"});
    EXPECT_TRUE(card.badgeView()->isHidden());
}

TEST_F(ItemTest, LabelsShowTextsAsWrittenNotAsMarkup) {
    CardViewItem card;
    card.setup({"<b>file</b>.txt"});
    // The format is the check that matters: QLabel::text() returns the string as it was set even
    // when the label would draw it as markup.
    EXPECT_EQ(card.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.titleLabel()->text(), "<b>file</b>.txt");
}

TEST_F(ItemTest, ArticleHidesEmptyTextsAndShowsThemAgain) {
    ArticleViewItem article;
    // The title is an empty string here and the body is absent in the next set-up; both must hide
    // their label, and a text that comes back must show it again.
    article.setup({QString(), "Body"});
    EXPECT_TRUE(article.titleLabel()->isHidden());
    EXPECT_FALSE(article.contentLabel()->isHidden());
    article.setup({"Title", std::nullopt});
    EXPECT_FALSE(article.titleLabel()->isHidden());
    EXPECT_TRUE(article.contentLabel()->isHidden());
}

TEST_F(ItemTest, BadgeCardKeepsOneBadgeView) {
    BadgeCardViewItem card;
    card.setup({"A", "B", {fixtures::glyph(false), Qt::red, Qt::blue}});
    // A second set-up with other colours: had it added a view instead of updating the one in
    // place, the count below would be 2.
    card.setup({"A", std::nullopt, {fixtures::glyph(true), Qt::green, Qt::blue}});
    EXPECT_EQ(card.badgeContainerView()->findChildren<LargeBadgeView*>().size(), 1);
    EXPECT_EQ(card.badgeView()->model()->topColor, QColor(Qt::green));
    EXPECT_EQ(card.descriptionLabel()->text(), "");
}

TEST_F(ItemTest, HeaderBuildsAccessoriesOnceAndConfiguresThemWhenTheModelChanges) {
    // Counts the runs of the configuring closure, which shows whether a set-up passed its
    // accessories on or skipped them.
    int configured = 0;
    // The view models made here share the identifier "table" and differ only in their value, so
    // they ask for the same view with other data.
    const auto accessory = [&configured](int value) {
        return DataSetupableViewModel::make<SpacerViewItem>("table", SpacerViewItem::Model{double(value), true},
                                                            [&configured](SpacerViewItem&) { ++configured; });
    };
    LargeEntityHeaderViewItem header;
    LargeEntityHeaderViewItem::Model model{"Disk", QString(), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {accessory(1)}};
    header.setup(model);
    QWidget* first = header.accessoryStackView()->arrangedSubviews().at(0);
    // An equal model must not configure the accessory again: the count stays at 1 and the view is
    // the same object.
    header.setup(model);
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(header.accessoryStackView()->arrangedSubviews().at(0), first);
    EXPECT_TRUE(header.subtitleLabel()->isHidden());
    EXPECT_TRUE(header.sizeBox()->isHidden());
    EXPECT_TRUE(header.sizeDetailLabel()->isHidden());
    // Only the data changes, from 1 to 2. The view in the stack is kept and configured a second
    // time, so the count becomes 2 while the pointer still matches.
    model.accessoryViews = {accessory(2)};
    model.sizeTitle = "12 GB";
    header.setup(model);
    EXPECT_EQ(configured, 2);
    EXPECT_EQ(header.accessoryStackView()->arrangedSubviews().at(0), first);
    EXPECT_FALSE(header.sizeBox()->isHidden());
    EXPECT_EQ(header.sizeLabel()->text(), "12 GB");
    // With no accessories left, the kept view has to leave the stack as well.
    model.accessoryViews = {};
    header.setup(model);
    EXPECT_TRUE(header.accessoryStackView()->arrangedSubviews().empty());
}

TEST_F(ItemTest, HostsKeepTheirViewWhileTheIdentifierMatches) {
    GenericViewItem item;
    item.setup({DataSetupableViewModel::make<SpacerViewItem>("x", SpacerViewItem::Model{1, false})});
    QWidget* hosted = item.hostedView();
    ASSERT_NE(hosted, nullptr);
    // The same identifier with other data: the hosted view stays, and its separator, off before
    // and on now, proves that the new data reached it.
    item.setup({DataSetupableViewModel::make<SpacerViewItem>("x", SpacerViewItem::Model{2, true})});
    EXPECT_EQ(item.hostedView(), hosted);
    // The cast holds because the view model was made for a SpacerViewItem.
    EXPECT_FALSE(static_cast<SpacerViewItem*>(hosted)->separatorView()->isHidden());
    // A new identifier calls for another view. The old pointer may dangle from here on and its
    // address may be used again, so the check goes by the object name, which carries the
    // identifier.
    item.setup({DataSetupableViewModel::make<SpacerViewItem>("y", SpacerViewItem::Model{2, true})});
    EXPECT_NE(item.hostedView(), nullptr);
    EXPECT_EQ(item.hostedView()->objectName(), "y");

    // The test owns the page. It is declared before the embedding item, so the item is destroyed
    // first and would take the page with it if it were still its parent.
    auto page = std::make_unique<SpacerViewItem>();
    ViewEmbeddingViewItem embedding;
    embedding.setup({page.get(), DataSetupableViewModel::make<SpacerViewItem>("e", SpacerViewItem::Model{1, false})});
    EXPECT_EQ(embedding.hostedView(), page.get());
    // Without a page the item turns to its view model. The page must be without a parent by then,
    // or it would be deleted twice: by the item and by the unique_ptr.
    embedding.setup({nullptr, DataSetupableViewModel::make<SpacerViewItem>("e", SpacerViewItem::Model{1, false})});
    EXPECT_EQ(page->parent(), nullptr) << "the page's view is handed back, not deleted";
}

TEST_F(ItemTest, ActionRowMakesOneLargeButtonPerActionThatRunsItsCallback) {
    int pressed = 0;
    ActionViewItem item;
    // The second action has an empty callback, so the test only reads its title and never runs it.
    item.setup({{{"One", KorvelButtonView::Style::primary, [&pressed] { ++pressed; }}, {"Two", KorvelButtonView::Style::standard, {}}}});
    const auto buttons = item.buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->size(), KorvelButtonView::Size::large);
    EXPECT_EQ(buttons[0]->style(), KorvelButtonView::Style::primary);
    EXPECT_EQ(buttons[1]->title(), "Two");
    // Runs the button's action directly, with no mouse event involved.
    buttons[0]->action();
    EXPECT_EQ(pressed, 1);
    // A model without actions must take the earlier buttons away.
    item.setup({});
    EXPECT_TRUE(item.buttons().empty());
}

TEST_F(ItemTest, SpacerShowsItsLineOnlyWhenAsked) {
    // One spacer goes from off to on. Its separator view must exist in both states, since it is
    // read even while the line is off.
    SpacerViewItem spacer;
    spacer.setup({10, false});
    EXPECT_TRUE(spacer.separatorView()->isHidden());
    spacer.setup({10, true});
    EXPECT_FALSE(spacer.separatorView()->isHidden());
}

// The argument of the processor fixture sets the number of bottom entries. The card is taken
// through 3, 3, 1 and 0 of them to see which views it keeps.
TEST_F(ItemTest, DeviceCardReusesRowsOfTheSameKindsAndRebuildsTheBottomWhenItsCountChanges) {
    DeviceOverviewViewItem item;
    auto model = fixtures::cpu(3).deviceModel();
    item.setup(model);
    DeviceOverviewView& card = *item.deviceView();
    const auto rows = card.widgetStackView()->arrangedSubviews();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(card.centerToBottomEntryConstraintActive());
    item.setup(fixtures::cpu(3).deviceModel());
    // Compares the pointers: a model built afresh but with the same kinds of widget must leave the
    // very same rows in place.
    EXPECT_EQ(card.widgetStackView()->arrangedSubviews(), rows);
    item.setup(fixtures::cpu(1).deviceModel());
    const auto bottom = card.bottomEntryStackView()->arrangedSubviews();
    // One entry makes two arranged views, because the separator is part of the same stack and
    // comes first.
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(bottom.front(), card.separatorContainerView()) << "the separator sits above the entries";
    // Without entries there is nothing to separate or to hang the centre on, so the separator
    // hides and the constraint is released.
    item.setup(fixtures::cpu(0).deviceModel());
    EXPECT_TRUE(card.separatorContainerView()->isHidden());
    EXPECT_FALSE(card.centerToBottomEntryConstraintActive());
    // The blank before the percent sign is U+2008, a punctuation space; a text with an ordinary
    // blank would not match.
    EXPECT_EQ(card.circularBar()->percentageLabel()->text(), QStringLiteral("37\u2008%"));
}

// The dashboard sets its cards up again with every batch of figures: a legend that shows the same entries
// keeps its row views (only their figures change); a changed list of entries builds its rows again.
TEST_F(ItemTest, DeviceCardKeepsItsLegendRowsWhileTheyShowTheSameEntries) {
    // Gives an empty list when the card does not have three widgets or the third is no legend, so
    // callers must check for emptiness before comparing two results.
    const auto legendRows = [](DeviceOverviewView& card) {
        const auto rows = card.widgetStackView()->arrangedSubviews();
        auto* legend = rows.size() == 3 ? dynamic_cast<ChartEntriesWidgetView*>(rows[2]) : nullptr;
        return legend ? legend->rows() : std::vector<QWidget*>{};
    };
    struct Case {
        const char* name;
        // Step 0 gives the same figures in a newly built model; step 1 changes one figure and
        // leaves the list of entries alone.
        std::function<DeviceOverviewView::Model(int step)> card;
    };
    const Case cases[] = {
        {"processor",
         [](int step) {
             auto model = fixtures::cpu();
             model.chartEntries[0].percent += static_cast<unsigned>(step);
             return model.deviceModel();
         }},
        {"memory",
         [](int step) {
             auto model = fixtures::ram();
             // Step 0 reads "6 GB" and step 1 "7 GB"; the entry itself stays the same.
             model.freeEntry.formattedValue = QString("%1 GB").arg(6 + step);
             return model.deviceModel();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceOverviewViewItem item;
        item.setup(c.card(0));
        DeviceOverviewView& card = *item.deviceView();
        const auto rows = legendRows(card);
        // Without this check a card with no legend would pass, as two empty lists compare equal.
        ASSERT_FALSE(rows.empty());
        item.setup(c.card(0));
        EXPECT_EQ(legendRows(card), rows);
        item.setup(c.card(1));
        EXPECT_EQ(legendRows(card), rows) << "new figures in the same rows";
    }
    DeviceOverviewViewItem item;
    auto model = fixtures::cpu();
    item.setup(model.deviceModel());
    const auto rows = legendRows(*item.deviceView());
    // A further entry changes the list itself, so the legend must grow by exactly one row.
    model.chartEntries.push_back({"Nice", 2, QColor(52, 199, 89)});
    item.setup(model.deviceModel());
    EXPECT_EQ(legendRows(*item.deviceView()).size(), rows.size() + 1);
}

TEST_F(ItemTest, PlaceholderTilesBuildTheirSkeletonFromScratch) {
    using Style = PlaceholderDeviceOverviewViewItem::Model::PlaceholderStyle;
    PlaceholderDeviceOverviewViewItem item;
    // Set up twice on purpose: blocks added without clearing the earlier ones would give four
    // widgets instead of two.
    for (int i = 0; i < 2; ++i) item.setup({Style::large});
    EXPECT_EQ(item.widgetStackView()->arrangedSubviews().size(), 2u);
    const auto blocks = item.bottomStackView()->arrangedSubviews();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]->maximumSize(), QSize(100, 18));
    EXPECT_FALSE(item.separatorContainerView()->isHidden());
    EXPECT_TRUE(item.centerToBottomEntryConstraintActive());
    EXPECT_TRUE(item.shimmerView()->isShimmering());
    // The standard style keeps two widgets but has no bottom blocks, so whatever the large style
    // put there must go, along with the separator and the constraint.
    item.setup({Style::standard});
    EXPECT_EQ(item.widgetStackView()->arrangedSubviews().size(), 2u);
    EXPECT_TRUE(item.bottomStackView()->arrangedSubviews().empty());
    EXPECT_TRUE(item.separatorContainerView()->isHidden());
    EXPECT_FALSE(item.centerToBottomEntryConstraintActive());
}

TEST_F(ItemTest, StorageTileShowsEachEntryWithItsShareAndSizes) {
    StorageOverviewViewItem item;
    // Starts with three entries, one of them with a total of 0, so the next set-up has to drop a
    // row as well as fill in new figures.
    item.setup({{{"A", std::nullopt, 1, 4}, {"B", std::nullopt, 0, 0}, {"C", std::nullopt, 3, 4}}});
    // For "C", 1,000,000,000 of 4,000,000,000 is a quarter: "25 %" and a bar drawn to 0.25.
    // "Empty" has 5 used of a total of 0, which must come out as 0 instead of a division by zero.
    item.setup({{{"C", std::nullopt, 1'000'000'000, 4'000'000'000}, {"Empty", std::nullopt, 5, 0}}});
    const auto entries = item.entryViews();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->titleLabel()->text(), "C");
    EXPECT_EQ(entries[0]->rightDetailLabel()->text(), QStringLiteral("25\u2008%"));
    EXPECT_TRUE(entries[0]->leftDetailLabel()->text().contains("used out of"));
    EXPECT_DOUBLE_EQ(entries[0]->barView()->drawnFraction(), 0.25);
    EXPECT_EQ(entries[1]->rightDetailLabel()->text(), QStringLiteral("0\u2008%")) << "a total of 0 is an empty bar";
    EXPECT_DOUBLE_EQ(entries[1]->barView()->drawnFraction(), 0);
}

TEST_F(ItemTest, BlockChartCardLaysOutTwoToARowAndKeepsViewsWhileTheCountIsUnchanged) {
    ModularBlockChartViewItem item;
    // Three charts at two to a row need two rows, the second one half filled; the single chart at
    // the end needs one.
    item.setup({"Sensors", std::nullopt, {fixtures::blockChart("a", 40), fixtures::blockChart("b", 41), fixtures::blockChart("c", 42)}});
    EXPECT_EQ(item.rowCount(), 2);
    const auto views = item.chartViews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_FALSE(item.titleToImageConstraintActive());
    // Still three charts, but with other data and now an image. The chart views stay and take the
    // new titles in order, so the third reads "f", and the title is now tied to the image.
    item.setup({"Sensors", fixtures::glyph(false), {fixtures::blockChart("d", 50), fixtures::blockChart("e", 51), fixtures::blockChart("f", 52)}, "Avg"});
    EXPECT_EQ(item.chartViews(), views);
    EXPECT_EQ(views[2]->titleLabel()->text(), "f");
    EXPECT_TRUE(item.titleToImageConstraintActive());
    item.setup({"Sensors", std::nullopt, {fixtures::blockChart("g", 50)}});
    EXPECT_EQ(item.rowCount(), 1);
    EXPECT_EQ(item.chartViews().size(), 1u);
}

struct SpeedCase {
    std::string name;
    // Absent means the speed is not known, which is shown differently from a known speed of 0.
    std::optional<int> rpm;
    // The text as a reader sees it, without the markup the label may use.
    QString plain;
    bool turning;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class FanSpeedTest : public ItemTest, public testing::WithParamInterface<SpeedCase> {};

// An unknown speed and a speed of 0 both leave the fan standing; only the running case turns it.
TEST_P(FanSpeedTest, ShowsTheSpeedAndTurnsTheFanOnlyWhenItRuns) {
    // Declared before the item, so the item is destroyed first; the fan has to be detached before
    // that happens.
    auto fan = std::make_unique<FanView>();
    FanViewItem item;
    item.setup({fan.get(), "Left", GetParam().rpm, {}});
    // The same fan is handed over again, which must not leave a second one in the container.
    item.setup({fan.get(), "Left", GetParam().rpm, {}});
    QApplication::processEvents();
    // The label may hold rich text, so a document turns it into plain text. The other branch is
    // needed because setHtml() would read a plain text as markup.
    QTextDocument document;
    if (item.speedLabel()->textFormat() == Qt::RichText) document.setHtml(item.speedLabel()->text());
    else document.setPlainText(item.speedLabel()->text());
    EXPECT_EQ(document.toPlainText(), GetParam().plain);
    EXPECT_EQ(fan->isTurning(), GetParam().turning);
    EXPECT_EQ(item.fanViewContainer()->findChildren<FanView*>().size(), 1);
    // Takes the fan out of the item. Otherwise the item would delete it as a child and the
    // unique_ptr would delete it again.
    fan->setParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Items, FanSpeedTest,
                         testing::Values(SpeedCase{"Unknown", std::nullopt, "Unknown", false},
                                         SpeedCase{"Inactive", 0, "0 RPM (inactive)", false},
                                         SpeedCase{"Running", 2400, "2400 RPM", true}),
                         [](const auto& info) { return info.param.name; });

// Speeds are held between 1000 and 4500, and the turn gets shorter evenly in between: the expected
// values fit 5.5 minus rpm / 1000. For 2750 that is 2.75 seconds, while 500 counts as 1000 and
// gives 4.5, and 9000 counts as 4500 and gives 1.0.
TEST_F(ItemTest, FanTurnDurationFollowsTheClampedSpeed) {
    EXPECT_DOUBLE_EQ(FanView::turnDuration(500), 4.5);
    EXPECT_DOUBLE_EQ(FanView::turnDuration(1000), 4.5);
    EXPECT_DOUBLE_EQ(FanView::turnDuration(2750), 2.75);
    EXPECT_DOUBLE_EQ(FanView::turnDuration(4500), 1.0);
    EXPECT_DOUBLE_EQ(FanView::turnDuration(9000), 1.0);
}

TEST_F(ItemTest, BatteryShowsHealthChargeAndTheBoltWhileCharging) {
    BatteryOverviewViewItem item;
    // A charge of 57 becomes the bar fraction 0.57; the health of 100 goes to its own label and
    // does not touch the bar.
    item.setup({"Battery", 57, true, 100, "2 h"});
    EXPECT_EQ(item.healthLabel()->text(), QStringLiteral("100\u2008%"));
    EXPECT_DOUBLE_EQ(item.barView()->model().fraction, 0.57);
    EXPECT_TRUE(item.barView()->model().icon.has_value());
    // With all values absent, the two figures fall back differently: health reads "-", while the
    // charge reads as 0 with an empty bar. The bolt of the first set-up must be gone too.
    item.setup({"Battery", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(item.healthLabel()->text(), "-");
    EXPECT_EQ(item.barView()->model().title, QStringLiteral("0\u2008%"));
    EXPECT_DOUBLE_EQ(item.barView()->model().fraction, 0);
    EXPECT_FALSE(item.barView()->model().icon.has_value());
    EXPECT_EQ(item.remainingLabel()->text(), "");
}

TEST_F(ItemTest, SmartRowsRoundTheBlocksEndsAndFollowTheAppearanceOnlyWithTheAlternativeBackground) {
    using Style = SmartValueViewItem::Model::Style;
    SmartValueViewItem row;
    // One row takes all three styles in turn, so the corners of the style before must be replaced
    // and not added to: 12, then 0, then 3.
    for (auto [style, mask] : std::vector<std::pair<Style, unsigned>>{{Style::top, 12}, {Style::middle, 0}, {Style::bottom, 3}}) {
        row.setup({"T", "S", "V", {}, {}, Qt::red, false, style});
        EXPECT_EQ(row.backgroundView()->roundedCorners(), mask);
    }
    // The alternative background is worked out at every paint: the same row paints another colour in dark.
    row.setup({"T", "S", "V", {}, {}, Qt::red, true, Style::top});
    // The row is never shown, so it gets its size by hand; the image below is made in that size.
    row.resize(300, 52);
    const auto paintedIn = [&row](bool dark) {
        // The appearance is in force only until the lambda returns, so the painting has to happen
        // inside it.
        platform::AppearanceScope scope(platform::Appearance{dark});
        QImage image(row.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        row.backgroundView()->render(&image);
        // Sampled near the left edge at half of the row's height of 52, away from the rounded
        // corners, which could leave the pixel transparent.
        return image.pixelColor(4, 26);
    };
    EXPECT_NE(paintedIn(false), paintedIn(true));
    row.setup({"T", "S", "V", {}, {}, Qt::red, false, Style::top});
    EXPECT_EQ(row.backgroundView()->backgroundColor(), items::alternatingBackground().resolve());
}

TEST_F(ItemTest, BenchmarkCardShowsReadThenWriteSpeedsPerSecond) {
    DiskBenchmarkResultViewItem item;
    // A read speed of 0 is a valid figure and still gets a text with its unit. The write speed of
    // 2,000,000,000 bytes reads "2 GB/s", so the units are decimal.
    item.setup({"Drive", std::nullopt, std::nullopt, 0, 2'000'000'000, std::nullopt});
    EXPECT_EQ(item.readResultsView()->titleLabel()->text(), "Read");
    EXPECT_TRUE(item.readResultsView()->valueLabel()->text().endsWith("/s"));
    EXPECT_EQ(item.readResultsView()->valueLabel()->text(), DiskBenchmarkResultViewItem::speedText(0));
    EXPECT_EQ(item.writeResultsView()->titleLabel()->text(), "Write");
    EXPECT_EQ(item.writeResultsView()->valueLabel()->text(), "2 GB/s");
    EXPECT_EQ(item.subtitleLabel()->text(), "");
}

// Counts direct children only, so a material nested deeper inside the row is not included.
int materialsIn(const QWidget& view) {
    int count = 0;
    for (QObject* child : view.children())
        if (dynamic_cast<brenlow::VisualEffectView*>(child)) ++count;
    return count;
}

TEST_F(ItemTest, MenuRowInsertsOneSelectionBackgroundWhileSelected) {
    MenuViewItem row;
    // The third value disables the row, which halves the title's opacity and disables the icon;
    // the fourth starts the loading animation. Both are turned round at the end of the test.
    row.setup({"Dashboard", std::nullopt, false, true});
    // The background exists before the row is selected but has no parent, so it is not part of the
    // row yet.
    EXPECT_EQ(row.backgroundView()->parent(), nullptr);
    EXPECT_DOUBLE_EQ(row.titleOpacity(), 0.5);
    EXPECT_FALSE(row.imageView()->isEnabled());
    EXPECT_TRUE(row.isLoadingAnimating());
    row.setSelected(true);
    // Selecting a row that is already selected must not insert a second material.
    row.setSelected(true);
    EXPECT_EQ(materialsIn(row), 1);
    // Qt keeps children in stacking order, the lowest first, so the first widget among them is the
    // one behind all the others. Children that are not widgets, such as layouts, are skipped.
    QWidget* lowest = nullptr;
    for (QObject* child : row.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !lowest) lowest = widget;
    EXPECT_EQ(lowest, row.backgroundView()) << "the material lies behind the icon and the title";
    row.setSelected(false);
    EXPECT_EQ(materialsIn(row), 0);
    row.setup({"Dashboard", std::nullopt, true, false});
    EXPECT_DOUBLE_EQ(row.titleOpacity(), 1.0);
    EXPECT_FALSE(row.isLoadingAnimating());
}

TEST_F(ItemTest, SearchFieldMovesToTheRowLastEmbeddedInto) {
    SearchViewItem first, second;
    first.resize(300, 32);
    second.resize(300, 32);
    QLineEdit field;
    first.embed(&field);
    // Embedding in the second row must take the field out of the first, because a widget has only
    // one parent.
    second.embed(&field);
    EXPECT_EQ(field.parent(), &second);
    EXPECT_TRUE(first.findChildren<QLineEdit*>().isEmpty());
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the 1 added. The field
    // ends 5 pixels above the row's lower edge, at 27 of 32.
    EXPECT_EQ(field.geometry().bottom() + 1, 32 - 5);
    EXPECT_EQ(field.width(), 300);
    field.setParent(nullptr);
}

TEST_F(ItemTest, ResultRowsIndentByLevel) {
    ApplicationFileViewItem file;
    file.setIndentationLevel(3);
    // File and group rows indent by 16 per level: 3 levels make 48 and 2 make 32. The disk child
    // below takes 32 per level, so its level 2 gives 64.
    EXPECT_DOUBLE_EQ(file.indentConstant(), 48);
    ApplicationResourceGroupViewItem group;
    group.setIndentationLevel(2);
    EXPECT_DOUBLE_EQ(group.indentConstant(), 32);
    DiskChildViewItem child;
    child.setup({"Volume", std::nullopt, std::nullopt, 2, Qt::blue, "1 GB", QString()});
    EXPECT_DOUBLE_EQ(child.leadingConstant(), 64);
    EXPECT_TRUE(child.sizeDetailLabel()->isHidden());
    child.setup({"Volume", std::nullopt, std::nullopt, 0, Qt::blue, "1 GB", "of 2 GB"});
    EXPECT_DOUBLE_EQ(child.leadingConstant(), 0);
    EXPECT_FALSE(child.sizeDetailLabel()->isHidden());
    // The origin of the proposed frame is kept, while its size of 80 by 90 is replaced by 300 by
    // 26.
    EXPECT_EQ(ApplicationFileViewItem::preferredLayoutFrame(QRectF(5, 6, 80, 90)), QRectF(5, 6, 300, 26));
}

TEST_F(ItemTest, GroupRowReportsOnlyWhereAClickLeavesTheBox) {
    GroupResultViewItem row;
    std::vector<bool> reports;
    row.callbacks.checkSelectionChanged = [&reports](bool on) { reports.push_back(on); };
    // Starts from mixed with an absent subtitle. Setting the state here must not report, since the
    // list below may hold only the two clicks.
    row.setup({"Caches", std::nullopt, "1 GB", std::nullopt, CheckState::mixed});
    EXPECT_TRUE(row.subtitleLabel()->isHidden());
    EXPECT_EQ(row.checkButton()->state(), CheckState::mixed);
    // The first click leaves mixed for off and the second leaves off for on, so the reports are
    // false and then true; a click never leads back to mixed.
    row.checkButton()->click();
    row.checkButton()->click();
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    // An empty subtitle is present and so is shown, unlike the absent one above, while an absent
    // value only empties its label.
    row.setup({"Caches", QString(), std::nullopt, std::nullopt, CheckState::on});
    EXPECT_FALSE(row.subtitleLabel()->isHidden());
    EXPECT_EQ(row.valueLabel()->text(), "");
}

// A name longer than its row ends in an ellipsis, the whole name in its tooltip; a short one shows whole.
TEST_F(ItemTest, GroupRowEndsALongNameInAnEllipsis) {
    for (const QString& name : {QStringLiteral("System Profiler and Benchmark Tool for Linux"), QStringLiteral("Chirp")}) {
        SCOPED_TRACE(name.toStdString());
        GroupResultViewItem row;
        row.resize(240, 64);
        row.setup({name, QStringLiteral("3 items"), QStringLiteral("12 KB"), std::nullopt, CheckState::off});
        row.show();
        // Lets the layout run, so the text field has its final width before the text is measured.
        QApplication::processEvents();
        const QString shown = row.textField()->text();
        // Works out with the label's own font and width whether the name fits, so the expected
        // text does not depend on the fonts installed.
        const bool fits = row.textField()->fontMetrics().horizontalAdvance(name) <= row.textField()->width();
        EXPECT_EQ(shown, fits ? name : row.textField()->fontMetrics().elidedText(name, Qt::ElideRight, row.textField()->width()));
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), !fits);
        // Makes sure that both outcomes are met: if both names fitted, or neither did, one half of
        // the test would check nothing.
        EXPECT_EQ(fits, name == "Chirp");
    }
}

TEST_F(ItemTest, GroupRowShowsItsTileWhenSelectedOrHighlightedForSelection) {
    using H = CollectionViewItem::HighlightState;
    GroupResultViewItem row;
    EXPECT_FALSE(row.backgroundView()->backgroundColor());
    // The highlight alone brings up the tile, before the row is selected.
    row.setHighlightState(H::forSelection);
    EXPECT_TRUE(row.backgroundView()->backgroundColor());
    row.setHighlightState(H::forDeselection);
    EXPECT_FALSE(row.backgroundView()->backgroundColor());
    // The last highlight state is still forDeselection here, so the selection by itself has to
    // bring the tile back.
    row.setSelected(true);
    EXPECT_TRUE(row.backgroundView()->backgroundColor());
}

TEST_F(ItemTest, ResourceGroupCheckBoxMirrorsSelectionWithoutReporting) {
    ApplicationResourceGroupViewItem row;
    int reports = 0;
    row.selectionChanged = [&reports](bool) { ++reports; };
    EXPECT_TRUE(row.disclosureButton()->isHidden());
    row.setHasChildren(true);
    EXPECT_FALSE(row.disclosureButton()->isHidden());
    // Selection set by code ticks and clears the box but must stay silent; only the click further
    // down counts as a report. Otherwise a list that restores its selection would be told of its
    // own change.
    row.setSelected(true);
    EXPECT_TRUE(row.checkButton()->isChecked());
    row.setSelected(false);
    EXPECT_FALSE(row.checkButton()->isChecked());
    EXPECT_EQ(reports, 0);
    row.checkButton()->click();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(row.disclosureButton()->title(), "Show");
    EXPECT_EQ(row.disclosureButton()->alternateTitle(), "Hide");
}

TEST_F(ItemTest, SettingRowWithOnlyATitleHidesEveryControl) {
    SettingViewItem row;
    SettingViewItem::Model model;
    model.title = "Only";
    row.setup(model);
    // The element type is spelled out because the controls are pointers to different widget
    // classes, from which no common type can be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{row.detailLabel(), row.secondaryDetailLabel(), row.optionsButton(),
                                                           row.secondaryOptionsButton(), row.switchButton(), row.slider(),
                                                           row.pushButton(), row.removeButton(), row.inputTextField()})
        EXPECT_TRUE(control->isHidden());
    // The list of options is present but offers nothing to choose, which must count the same as
    // having no options.
    model.options = {{}};
    row.setup(model);
    EXPECT_TRUE(row.optionsButton()->isHidden()) << "a list of empty sections hides the pop-up";
}

TEST_F(ItemTest, SettingRowMenuTagsRunAcrossSectionsAndChoosingRunsTheOption) {
    std::vector<std::string> chosen;
    // Adds its title to the list when chosen, so the test can tell which option ran and how often.
    const auto option = [&chosen](const char* title) { return Option{title, [&chosen, title] { chosen.push_back(title); }, std::nullopt}; };
    SettingViewItem row;
    SettingViewItem::Model model;
    model.title = "Menu";
    model.options = {{option("a"), option("b")}, {option("c")}};
    row.setup(model);
    QComboBox* box = row.optionsButton();
    // The separator takes up an index but no tag. Tags count the options alone, so "c" sits at
    // index 3 and carries tag 2.
    ASSERT_EQ(box->count(), 4);  // a, b, separator, c
    EXPECT_EQ(box->itemData(0).toInt(), 0);
    EXPECT_EQ(box->itemData(1).toInt(), 1);
    EXPECT_FALSE(box->itemData(2).isValid());
    EXPECT_EQ(box->itemData(3).toInt(), 2);
    // Nothing is chosen yet, so the box must not show its first option as if it were the current
    // one.
    EXPECT_EQ(box->currentIndex(), -1);
    emit box->activated(3);
    // Index 2 is the separator. Its data is an invalid QVariant, for which toInt() gives 0, the
    // tag of "a"; the handler must therefore check validity first or it would run "a".
    emit box->activated(2);
    EXPECT_EQ(chosen, (std::vector<std::string>{"c"}));
    // Three options have the tags 0 to 2, so tag 7 finds none and gives null.
    EXPECT_EQ(SettingViewItem::option(model.options, 7), nullptr);
}

TEST_F(ItemTest, SettingRowSliderTicksPhasesAndEnabledState) {
    std::vector<std::pair<SettingViewItem::Model::SliderAction, double>> calls;
    SettingViewItem row;
    SettingViewItem::Model model;
    model.title = "Slider";
    // Records the phase together with the value, so both the order of the calls and the snapped
    // figure can be checked.
    model.sliderAction = [&calls](SettingViewItem::Model::SliderAction phase, double value) { calls.emplace_back(phase, value); };
    model.sliderTickSteps = 5;
    model.isEnabled = false;
    model.style = SettingViewItem::Model::Style::bottom;
    row.setup(model);
    EXPECT_EQ(row.numberOfTickMarks(), 5);
    EXPECT_TRUE(row.allowsTickMarkValuesOnly());
    EXPECT_FALSE(row.slider()->isEnabled());
    EXPECT_EQ(row.backgroundView()->roundedCorners(), 3u);
    EXPECT_TRUE(row.separatorView()->isHidden());
    // The signals are emitted by hand, because a disabled slider would not react to mouse events.
    emit row.slider()->sliderPressed();
    row.slider()->setValue(30);
    emit row.slider()->sliderReleased();
    // Exactly three calls: putting the slider on its tick must not come out as a second change.
    // The 30 ends up as 25, which fits five ticks 25 apart.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].first, SettingViewItem::Model::SliderAction::startedChange);
    EXPECT_EQ(calls[1].first, SettingViewItem::Model::SliderAction::changed);
    EXPECT_DOUBLE_EQ(calls[1].second, 25) << "snapped to the nearest of five ticks";
    EXPECT_EQ(calls[2].first, SettingViewItem::Model::SliderAction::stoppedChange);
    // Sets the same row up the other way round, to show that ticks, the disabled state, the
    // corners and the hidden separator do not stick.
    model.sliderTickSteps.reset();
    model.style = SettingViewItem::Model::Style::center;
    model.isEnabled = true;
    row.setup(model);
    EXPECT_EQ(row.numberOfTickMarks(), 0);
    EXPECT_FALSE(row.allowsTickMarkValuesOnly());
    EXPECT_TRUE(row.slider()->isEnabled());
    EXPECT_EQ(row.backgroundView()->roundedCorners(), 0u);
    EXPECT_FALSE(row.separatorView()->isHidden());
}

TEST_F(ItemTest, SettingRowInputReportsTheWholeTextOnEveryEdit) {
    std::vector<QString> texts;
    SettingViewItem row;
    SettingViewItem::Model model;
    model.title = "Input";
    model.textAction = [&texts](const QString& text) { texts.push_back(text); };
    row.setup(model);
    row.show();
    // Two key strokes give two reports, and the second holds "ab" and not just the new letter.
    QTest::keyClicks(row.inputTextField(), "ab");
    EXPECT_EQ(texts, (std::vector<QString>{"a", "ab"}));
    EXPECT_EQ(row.inputTextField()->placeholderText(), "Enter text");
}

TEST_F(ItemTest, SettingCardPlacesItsImageByTheCheckBoxAndMirrorsSelection) {
    SettingCardViewItem card;
    card.setup({"Login item", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_TRUE(card.checkButton()->isHidden());
    EXPECT_TRUE(card.subtitleLabel()->isHidden());
    EXPECT_TRUE(card.actionButton()->isHidden());
    // Without a check box the image starts at a fixed 14; once the box is shown, the image follows
    // it and has to start further in.
    EXPECT_EQ(card.imageLeading(), 14);
    card.setup({"Login item", "tip", true, "Sub", std::nullopt, "Remove"});
    EXPECT_FALSE(card.checkButton()->isHidden());
    EXPECT_TRUE(card.imageFollowsCheckButton());
    EXPECT_GT(card.imageLeading(), 14);
    EXPECT_EQ(card.actionButton()->text(), "Remove");
    // The card's box mirrors the selection in both directions, as reused cards are selected and
    // cleared by code.
    card.setSelected(true);
    EXPECT_TRUE(card.checkButton()->isChecked());
    card.setSelected(false);
    EXPECT_FALSE(card.checkButton()->isChecked());

    AppSettingViewItem row;
    std::vector<bool> reports;
    row.selectionChanged = [&reports](bool on) { reports.push_back(on); };
    // Ticks the box without a report, so the click that follows turns it off and the list holds a
    // single false.
    row.setSelected(true);
    EXPECT_TRUE(row.checkButton()->isChecked());
    row.checkButton()->click();
    EXPECT_EQ(reports, (std::vector<bool>{false}));
}

// A long subtitle (a unit's file name) uses the card's room: below a title of one line it goes on to a second line,
// below a title of two it keeps to one; the last line it has ends in an ellipsis, the whole text is the tooltip.
TEST_F(ItemTest, ASettingCardsLongSubtitleTakesTheCardsRoomThenEndsInAnEllipsis) {
    const QString subtitle = "Background Item - org.example.a-rather-long-unit-name-for-a-card-of-the-optimizer.service";
    struct Case {
        const char* name;
        QString title;
        // The number of lines the subtitle should take, not the title: the longer the title, the
        // less room is left below it.
        int lines;
    };
    const Case cases[] = {{"a title of one line", "Unit", 2},
                          {"a title of two lines", "A unit whose description is long enough for two lines", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingCardViewItem card;
        card.setup({c.title, std::nullopt, false, subtitle, std::nullopt, std::nullopt});
        card.resize(260, 70);
        card.show();
        QCoreApplication::processEvents();
        // The wrapped text is put into the label with line breaks of its own, so the lines can be
        // counted and measured one by one.
        const QStringList shown = card.subtitleLabel()->text().split('\n');
        ASSERT_EQ(shown.size(), c.lines) << card.subtitleLabel()->text().toStdString();
        EXPECT_TRUE(shown.back().endsWith(QChar(0x2026))) << shown.back().toStdString();
        EXPECT_TRUE(shown.front().startsWith("Background It")) << shown.front().toStdString();
        // The ellipsis alone does not prove that a line fits, so the widths are compared with the
        // label as well.
        for (const QString& line : shown)
            EXPECT_LE(card.subtitleLabel()->fontMetrics().horizontalAdvance(line), card.subtitleLabel()->width());
        EXPECT_LE(card.subtitleLabel()->geometry().bottom(), card.height()) << "within the card";
        EXPECT_TRUE(card.subtitleLabel()->toolTip().contains("a-rather-long-unit-name"));
        // Widening the card must bring the whole text back, which works only if the full subtitle
        // is kept apart from the shortened one in the label.
        card.resize(2000, 70);
        QCoreApplication::processEvents();
        EXPECT_EQ(card.subtitleLabel()->text(), subtitle) << "given the room, the whole text";
    }
}

// A placeholder waiting in the pool stops its sweep, which repeats for ever: nothing animates for a card out of
// sight, and a set-up starts it again.
TEST_F(ItemTest, APlaceholderInThePoolDoesNotShimmer) {
    // The two placeholders share no typed interface for the shimmer or the set-up, so the closures
    // cast to the class that the same case's make() returns.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CollectionViewItem>()> make;
        std::function<ShimmerView*(CollectionViewItem&)> shimmer;
        std::function<void(CollectionViewItem&)> setup;
    };
    using Device = PlaceholderDeviceOverviewViewItem;
    using Storage = PlaceholderStorageOverviewViewItem;
    const std::vector<Case> cases = {
        {"processor or memory", [] { return std::make_unique<Device>(); },
         [](CollectionViewItem& item) { return static_cast<Device&>(item).shimmerView(); },
         [](CollectionViewItem& item) { static_cast<Device&>(item).setup({Device::Model::PlaceholderStyle::large}); }},
        {"storage", [] { return std::make_unique<Storage>(); },
         [](CollectionViewItem& item) { return static_cast<Storage&>(item).shimmerView(); },
         [](CollectionViewItem& item) { static_cast<Storage&>(item).setup({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = c.make();
        c.setup(*item);
        item->resize(340, 284);
        item->show();
        QApplication::processEvents();
        ASSERT_TRUE(c.shimmer(*item)->isShimmering());
        // The engine is shared by the whole process, so this and the opposite check below hold
        // only while nothing else is animating.
        ASSERT_TRUE(platform::AnimationEngine::shared().isRunning()) << "the sweep runs while shown";
        // Does what a pool does with a card: it is told to reset first and hidden afterwards.
        item->prepareForReuse();
        item->hide();
        QApplication::processEvents();
        EXPECT_FALSE(c.shimmer(*item)->isShimmering());
        EXPECT_FALSE(platform::AnimationEngine::shared().isRunning()) << "no sweep left running in the pool";
        // Set up again while still hidden: the shimmer must be switched back on by the set-up
        // itself, not by the card being shown.
        c.setup(*item);
        EXPECT_TRUE(c.shimmer(*item)->isShimmering());
        // Stops the shimmer once more, so the next case starts with no sweep left over in the
        // shared engine.
        item->prepareForReuse();
    }
}

}  // namespace
}  // namespace korvel
