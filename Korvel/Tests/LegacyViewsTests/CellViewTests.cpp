/*
 * Drives list and table cell views as their owner would: setup() fills a view from a model, mouse
 * or hover events are sent to it, and the child widgets and callback reports are then read back.
 * The fixture installs a test clock as the shared one, so animations reach their end when settle()
 * moves that clock. The QApplication, its palette, the appearance service and the shared row
 * height belong to the whole process, so the tests that alter the last three set them again before
 * they end.
 */
#include <memory>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTest>
#include <gtest/gtest.h>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/LayerHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ChartInfoView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

// GoogleTest builds a new fixture object for each test, so clock_ starts fresh and no animation
// time carries over from the test before.
class CellViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt allows one application object per process, so an instance that another suite created
        // first is reused.
        if (!QApplication::instance()) {
            // QApplication keeps references to argc and argv for its whole life, so they are
            // static and not locals of this function.
            static int argc = 1;
            static char name[] = "CellViewTests";
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
    void SetUp() override { platform::AnimationClock::setShared(clock_); }
    void TearDown() override { platform::AnimationClock::setShared(nullptr); }
    // Time moves first and the frame follows, since it is the frame that lets animations see the
    // new time. In these tests 1.0 is long enough for them to finish.
    void settle() {
        clock_->advance(1.0);
        clock_->frame();
    }
    static QImage icon() {
        QImage image(16, 16, QImage::Format_ARGB32);
        // A QImage built from a size has undefined pixels until it is filled.
        image.fill(Qt::blue);
        return image;
    }
    std::shared_ptr<platform::TestAnimationClock> clock_ = std::make_shared<platform::TestAnimationClock>();
};

TEST_F(CellViewTest, SetUpShowsTheModelAndHidesWhatItLacks) {
    GroupedResultsItemCellView cell;
    cell.resize(400, 40);
    // A child of a hidden parent reports isVisible() as false, so without this call the visibility
    // checks below could not tell a shown child from a hidden one.
    cell.show();
    // The model is filled by position. The fifth value decides whether the disclosure button
    // shows, and the seventh is isExpanded, which here turns the button on and gives it the title
    // "Hide".
    cell.setup({"Caches", "1.2 GB", QString("~/Library/Caches"), icon(), true, CheckState::mixed, true, false});
    EXPECT_EQ(cell.textField()->text(), "Caches");
    EXPECT_EQ(cell.sizeLabel()->text(), "1.2 GB");
    EXPECT_TRUE(cell.imageView()->isVisible());
    EXPECT_TRUE(cell.disclosureButton()->isVisible());
    EXPECT_EQ(cell.disclosureButton()->state(), DisclosureButton::State::on);
    EXPECT_EQ(cell.disclosureButton()->shownTitle(), "Hide");
    EXPECT_EQ(cell.checkButton()->state(), CheckState::mixed);
    EXPECT_TRUE(cell.isTracking());
    QTextDocument shown;  // the tooltip is the path as written
    shown.setHtml(cell.toolTip());
    EXPECT_EQ(shown.toPlainText(), "~/Library/Caches");

    // Reused for a plain entry without icon, children or tooltip.
    cell.setup({"notes.txt", "4 KB", std::nullopt, std::nullopt, false, CheckState::on, true, false});
    EXPECT_FALSE(cell.imageView()->isVisible());
    // The old pixmap must be dropped as well as hidden, or a reused cell would still hold the
    // previous entry's icon.
    EXPECT_TRUE(cell.imageView()->pixmap().isNull());
    EXPECT_FALSE(cell.disclosureButton()->isVisible());  // hidden even though isExpanded is true
    EXPECT_FALSE(cell.isTracking());
    EXPECT_TRUE(cell.toolTip().isEmpty());
}

TEST_F(CellViewTest, ClicksReportTheBoxStateAndNeverChangeTheModel) {
    ApplicationItemCellView cell;
    cell.resize(400, 46);
    cell.show();
    cell.setup({"Editor", icon(), "300 MB", true, CheckState::mixed, false});
    std::vector<bool> reports;
    // Assigned after setup(), so the list holds reports from the clicks alone.
    cell.callbacks.selectionChanged = [&](bool on) { reports.push_back(on); };
    std::vector<bool> expansions;
    cell.callbacks.expansionChanged = [&](bool on) { expansions.push_back(on); };
    QTest::mouseClick(cell.checkButton(), Qt::LeftButton);  // mixed goes off
    QTest::mouseClick(cell.checkButton(), Qt::LeftButton);  // off goes on
    // The second click reports true although no setup() came in between, which shows that the box
    // moves its own state on: mixed to off, then off to on.
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    QTest::mouseClick(cell.disclosureButton(), Qt::LeftButton);
    EXPECT_EQ(expansions, std::vector<bool>{true});
    ApplicationItemCellView::Model a{"Editor", std::nullopt, "1 MB", true, CheckState::off, false};
    // The copy differs in isExpanded alone, so the comparison fails if model equality ever leaves
    // that field out.
    auto b = a;
    b.isExpanded = true;
    EXPECT_NE(a, b);
}

TEST_F(CellViewTest, AHoverReportAloneChangesNothingUntilTheOwnerSaysSo) {
    ApplicationResourceGroupCellView cell;
    cell.setup({"Caches", "12 MB", true, false, CheckState::off});
    HoverHighlightCellView* reported = nullptr;
    bool over = false;
    cell.callbacks.hoverChanged = [&](bool flag, HoverHighlightCellView& which) {
        over = flag;
        reported = &which;
    };
    // The event is built by hand and delivered synchronously, so no real pointer is needed and the
    // callback has run when sendEvent returns.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&cell, &enter);
    EXPECT_TRUE(over);
    // The callback hands over the base class, so the cell's address is converted to the same type
    // before the two are compared.
    EXPECT_EQ(reported, static_cast<HoverHighlightCellView*>(&cell));
    // Without this step the opacity would read 0 even if the event had wrongly started a fade,
    // because the clock would not have moved yet.
    settle();
    EXPECT_DOUBLE_EQ(cell.disclosureButton()->presentedTitleOpacity(), 0.0);
    cell.setHovered(true);
    settle();
    EXPECT_DOUBLE_EQ(cell.disclosureButton()->presentedTitleOpacity(), 1.0);
    cell.setHovered(false);
    settle();
    EXPECT_DOUBLE_EQ(cell.disclosureButton()->presentedTitleOpacity(), 0.0);
}

TEST_F(CellViewTest, RowHeights) {
    EXPECT_EQ(ApplicationFileCellView::staticHeight, 26);
    EXPECT_EQ(ApplicationItemCellView::staticHeight, 46);
    EXPECT_EQ(ApplicationResourceGroupCellView::staticHeight, 30);
    // With the first flag false the result is the shared staticHeight, 40 here and 44 after the
    // change below. With it true the second flag picks 46 or 34 instead.
    EXPECT_EQ(GroupedResultsItemCellView::rowHeight(false, true), 40);
    EXPECT_EQ(GroupedResultsItemCellView::rowHeight(true, true), 46);
    EXPECT_EQ(GroupedResultsItemCellView::rowHeight(true, false), 34);
    EXPECT_EQ(StatisticsListCellView::staticHeight, 28);
    EXPECT_EQ(NavigationTitleView::staticHeight, 94);
    // The row view and the cell share one stored height.
    GroupedResultsItemRowView::staticHeight() = 44;
    EXPECT_EQ(GroupedResultsItemCellView::staticHeight, 44);
    EXPECT_EQ(GroupedResultsItemCellView::rowHeight(false, false), 44);
    // The height is static and would stay at 44 for later tests in this process. The checks above
    // are EXPECT and not ASSERT, so this line is reached even when one fails.
    GroupedResultsItemCellView::staticHeight = 40;
}

// No settle() comes between the calls and the checks, so the tile has to appear and vanish without
// waiting for an animation. An empty optional colour means no tile.
TEST_F(CellViewTest, ASelectedRowIsATileAndLosesItAtOnce) {
    GroupedResultsItemRowView row;
    EXPECT_FALSE(row.backgroundView()->backgroundColor().has_value());
    row.setSelected(true);
    EXPECT_TRUE(row.backgroundView()->backgroundColor().has_value());
    EXPECT_DOUBLE_EQ(row.backgroundView()->cornerRadius(), 8);
    row.setSelected(false);
    EXPECT_FALSE(row.backgroundView()->backgroundColor().has_value());
    StatisticsListCellView list;
    list.setup({"Read Bytes"});
    EXPECT_EQ(list.textField()->text(), "Read Bytes");
}

// Names from the daemon and the disk are shown as written wherever a view shows them.
// In the dark the box's edge is drawn light where the style's own fades, and nothing else: an unticked box, on a
// plain row or on the chosen row's tile, holds no second ring inside its edge that reads as a mark.
TEST_F(CellViewTest, InTheDarkAnUntickedBoxIsALightEdgeWithNothingInside) {
    const QPalette saved = QApplication::palette();
    auto dark = std::make_unique<platform::FixedAppearanceSource>();
    // Must come before the move below, which leaves this pointer null.
    dark->set(platform::ColorSchemePreference::dark);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(dark)));
    // Set before the widgets are created, so that they start out with the dark palette.
    QApplication::setPalette(KorvelThemeManager::palette(true));
    for (const auto color : {platform::SystemColor::textBackground,
                             platform::SystemColor::unemphasizedSelectedContentBackground}) {
        SCOPED_TRACE(static_cast<int>(color));
        // Resolved inside the loop, after the dark service is in place, so it gives the dark
        // variant.
        const QColor row = platform::systemcolor::resolve(color);
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette fill = host.palette();
        fill.setColor(QPalette::Window, row);
        host.setPalette(fill);
        // The host owns the box and deletes it when the host leaves scope at the end of the pass.
        auto* box = new TriStateCheckBox(&host);
        box->setState(CheckState::off);
        box->move(4, 4);
        // The 8 extra pixels leave a margin of 4 on each side, so the row colour surrounds the
        // box.
        host.resize(box->sizeHint() + QSize(8, 8));
        QStyleOptionButton option;
        option.initFrom(box);
        // The style answers in the box's own coordinates. The shift by its position turns them
        // into those of the host, which is what gets grabbed.
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
        const QImage shot = host.grab().toImage();
        const auto lightness = [&](int x, int y) { return shot.pixelColor(x, y).lightness(); };
        // Lightness runs from 0 to 255. On a row of lightness 30, for example, the edge must be
        // above 60.
        EXPECT_GT(lightness(indicator.left(), indicator.center().y()), row.lightness() + 30) << "a light edge";
        // Just inside the edge, halfway along its sides, and everywhere further in: the box's fill alone.
        const QPoint centre = indicator.center();
        const int inside = lightness(centre.x(), centre.y());
        for (const QPoint at : {QPoint(indicator.left() + 1, centre.y()), QPoint(indicator.right() - 1, centre.y())})
            EXPECT_LT(std::abs(lightness(at.x(), at.y()) - inside), 20) << "a ring inside the edge at " << at.x();
        // Starts three pixels in from each border. An indicator from x 4 to x 19 is scanned from 7
        // to 16, which leaves out the edge and its smoothing.
        for (int y = indicator.top() + 3; y <= indicator.bottom() - 3; ++y)
            for (int x = indicator.left() + 3; x <= indicator.right() - 3; ++x)
                ASSERT_LT(std::abs(lightness(x, y) - inside), 20) << "a mark inside the box at " << x << "," << y;
    }
    QApplication::setPalette(saved);
    auto light = std::make_unique<platform::FixedAppearanceSource>();
    light->set(platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(light)));
}

TEST_F(CellViewTest, NamesThatLookLikeMarkupShowAsWritten) {
    const QString name = "<font size=7 color=red>x</font>";
    ChartInfoView chart;
    chart.setup({name.toStdString(), name.toStdString(), std::nullopt, std::nullopt});
    // A QLabel guesses the format by default and would render this name as large red text, so each
    // label must be set to plain text.
    for (QLabel* label : {chart.titleLabel(), chart.subtitleLabelOne(), chart.subtitleLabelTwo(), chart.subtitleLabelThree()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    InfoTableEntryCellView row;
    row.setup({.title = "Model", .value = name});
    const QString tip = row.valueLabel()->toolTip();
    // Tooltips have no format setting and Qt guesses from the text. Parsing the tip back below
    // proves the escaping only if Qt would treat it as rich text too.
    ASSERT_TRUE(Qt::mightBeRichText(tip));  // shown as rich text, so the escaped markup reads as written
    QTextDocument document;
    document.setHtml(tip);
    EXPECT_EQ(document.toPlainText(), name);

    auto alert = makeAlert(name.toStdString(), name.toStdString(), QMessageBox::Warning);
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    // The informative text sits in a label of its own, found by Qt's internal object name. Qt
    // creates it once such text is set, so the second argument must not be empty.
    EXPECT_EQ(alert->findChild<QLabel*>("qt_msgbox_informativelabel")->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace korvel
