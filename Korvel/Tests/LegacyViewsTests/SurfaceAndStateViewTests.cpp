// Card surfaces, widget adaptations, state and badge views, the info table and the deletion confirmations.
#include <algorithm>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Adaptations.hpp"
#include "Korvel/Legacy/LegacyUI/Views/DeleteActionView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/ListCellViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Surfaces.hpp"
#include "Korvel/Tests/LegacyViewsTests/TestSupport.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"

namespace korvel {
namespace {

using Style = InfoTableView::Model::Style;

// Adds nothing to the base fixture and gives the tests here a suite name of their own.
class SurfaceTest : public testing::ViewTest {};

QImage grab(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent lets alpha 0 stand for "nothing drawn here". Passing DrawChildren
    // without DrawWindowBackground keeps the window background from filling the pixels first.
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST_F(SurfaceTest, BorderViewDrawsNothingWithoutColourAndFillsWhenNotHairline) {
    BorderView border;
    // Row 9 is the bottom row at this height, the one the hairline is expected in.
    border.resize(40, 10);
    EXPECT_EQ(grab(border).pixelColor(20, 9).alpha(), 0);
    border.setColor(platform::DynamicColor(QColor(Qt::red)));
    border.setHairline(false);
    const QImage filled = grab(border);
    EXPECT_EQ(filled.pixelColor(20, 0), QColor(Qt::red));
    EXPECT_EQ(filled.pixelColor(20, 9), QColor(Qt::red));
    border.setHairline(true);
    const QImage hairline = grab(border);
    EXPECT_EQ(hairline.pixelColor(20, 0).alpha(), 0);  // only the bottom edge
    // Asks just for some red, so a line that is blended with what lies behind it passes too.
    EXPECT_GT(hairline.pixelColor(20, 9).red(), 0);
}

TEST_F(SurfaceTest, CardBackgroundKeepsTheLayersOfTheAppearanceItWasMadeIn) {
    struct Case {
        bool dark;
        bool vibrant;
        double fillOpacity;
        double stripOpacity;
        bool extra;
        QString fillFilter;
    };
    // One case for each pairing of appearance and vibrancy. Light and vibrant is the one that gets
    // the extra layer and a compositing filter.
    for (const Case& c : {Case{true, true, 0.2, 1, false, {}}, Case{true, false, 1, 0.7, false, {}},
                          Case{false, true, 0.5, 1, true, "plusL"}, Case{false, false, 1, 0.2, false, {}}}) {
        // Must come before the card is made, because the card picks its layers in its constructor.
        setDark(c.dark);
        CardBackgroundView card(nullptr, c.vibrant);
        card.resize(200, 100);
        card.show();
        SCOPED_TRACE(std::string(c.dark ? "dark " : "light ") + (c.vibrant ? "vibrant" : "plain"));
        EXPECT_DOUBLE_EQ(card.fillLayer()->opacity(), c.fillOpacity);
        EXPECT_DOUBLE_EQ(card.topStripLayer()->opacity(), c.stripOpacity);
        EXPECT_EQ(card.extraLayer() != nullptr, c.extra);
        EXPECT_EQ(card.fillLayer()->compositingFilter(), c.fillFilter);
        EXPECT_EQ(card.layer().cornerRadius(), 10);
        // The strip keeps 26 points at the top (upward coordinates) whatever the size.
        EXPECT_EQ(card.topStripLayer()->frame(), QRectF(0, 74, 200, 26));
        // Switches the appearance under the finished card. builtDark() and the fill must still be
        // those of the appearance it was made in.
        setDark(!c.dark);
        EXPECT_EQ(card.builtDark(), c.dark);
        EXPECT_DOUBLE_EQ(card.fillLayer()->opacity(), c.fillOpacity);
    }
}

TEST_F(SurfaceTest, MaterialDescriptionNamesOurMaterial) {
    // The name is replaced wherever it occurs, not just after "material:", which is why "other:
    // Sidebar" changes as well.
    EXPECT_EQ(CardMaterialView::renamedMaterial("<V: 0x1; material: Sidebar; other: Sidebar; end>"),
              "<V: 0x1; material: KorvelMaterial; other: KorvelMaterial; end>");
    // Without a material entry the text comes back unchanged, and so it does when the entry breaks
    // off before a name, as in the next line.
    EXPECT_EQ(CardMaterialView::renamedMaterial("<V: 0x1; blending: 1>"), "<V: 0x1; blending: 1>");
    EXPECT_EQ(CardMaterialView::renamedMaterial("<V material:"), "<V material:");
    CardMaterialView material;
    EXPECT_TRUE(material.debugDescription().contains("KorvelMaterial;"));
}

TEST_F(SurfaceTest, DisabledScrollViewPassesTheWheelOn) {
    // An ignored wheel event is what the toolkit hands on to the parent (an enclosing scroll area).
    DisablableScrollView view;
    auto* content = new QWidget;
    content->setFixedSize(200, 2000);
    view.setWidget(content);
    view.resize(200, 200);
    view.show();
    // Lets the pending layout work run, so that the scroll bar has a range before the wheel is
    // turned.
    QApplication::processEvents();
    auto wheel = [&] {
        // Qt counts 120 units of angle for one notch of a common wheel, so -240 is two notches
        // downwards. The pixel delta is left empty.
        QWheelEvent event(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
        // A new QWheelEvent counts as accepted, so false means that a handler ignored it.
        return event.isAccepted();
    };
    // Goes through the Qt property on purpose. If the class did not declare one, setProperty would
    // create an unrelated dynamic property and the getter below would still report true.
    view.setProperty("scrollEnabled", false);
    EXPECT_FALSE(view.scrollEnabled());
    EXPECT_FALSE(wheel());
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    view.setScrollEnabled(true);
    // The same event now scrolls, which shows that the refusal above came from the switch and not
    // from a lack of range.
    EXPECT_TRUE(wheel());
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
}

TEST_F(SurfaceTest, AnimatedScrollArrivesOnTheClock) {
    AnimatingScrollView view;
    auto* content = new QWidget;
    // Content of 2000 in a view of 200 leaves far more than 600 to scroll, so the target is not
    // cut off at the end of the range.
    content->setMinimumSize(200, 2000);
    view.setWidget(content);
    view.resize(200, 200);
    view.show();
    view.animateScroll(QPoint(0, 600), 0.5);
    // Halfway through the 0.5 s the bar must be on its way. The second step goes to 0.55 s, past
    // the end, where the value has to be exactly the target.
    advance(0.25);
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_LT(view.verticalScrollBar()->value(), 600);
    advance(0.3);
    EXPECT_EQ(view.verticalScrollBar()->value(), 600);
}

// Tab into a control below the fold scrolls it into view; a view without a document widget (as the list engine
// is) takes Tab without anything to bring into view, and a document that grows gets the room to scroll.
TEST_F(SurfaceTest, TabBringsTheFocusedControlIntoViewAndAViewWithoutADocumentTakesTab) {
    AnimatingScrollView view;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < 12; ++i) {
        buttons.push_back(new QPushButton(QString::number(i)));
        buttons.back()->setFixedHeight(60);
        column->addWidget(buttons.back());
    }
    view.setWidget(content);
    view.resize(200, 200);
    view.show();
    QApplication::processEvents();
    // Twelve buttons of 60 make at least 720, so over 500 remain below a view of 200. Without that
    // room the Tab steps would prove nothing about scrolling.
    ASSERT_GT(view.verticalScrollBar()->maximum(), 500);
    EXPECT_EQ(content->width(), view.viewport()->width()) << "the document takes the viewport's width";
    buttons[2]->setFocus();
    // Eight steps lead from button 2 to button 10. The receiver is looked up anew each time,
    // because the focus moves with each Tab.
    for (int i = 0; i < 8; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), buttons[10]);
    // The visible part in the coordinates of the document: the scroll offset with the size of the
    // viewport. The button is mapped into the same coordinates, and the whole of it must lie
    // inside.
    const QRect shown(view.contentOffset(), view.viewport()->size());
    EXPECT_TRUE(shown.contains(QRect(buttons[10]->mapTo(content, QPoint(0, 0)), buttons[10]->size())));

    const int before = view.verticalScrollBar()->maximum();
    column->addWidget(new QPushButton("more"));
    // The larger layout takes effect through posted events, so this waits in real time for up to 5
    // s. The test clock plays no part here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.verticalScrollBar()->maximum() > before; }, 5000));

    QWidget window;
    // Qt's Tab order follows the order in which the children are created unless it is changed:
    // first, empty, last.
    auto* first = new QPushButton("first", &window);
    auto* empty = new AnimatingScrollView(&window);
    // StrongFocus includes focus by Tab, so the view without a document becomes a stop between the
    // two buttons.
    empty->setFocusPolicy(Qt::StrongFocus);
    auto* last = new QPushButton("last", &window);
    auto* row = new QHBoxLayout(&window);
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget* widget : {static_cast<QWidget*>(first), static_cast<QWidget*>(empty), static_cast<QWidget*>(last)})
        row->addWidget(widget);
    window.show();
    QApplication::processEvents();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), empty);
    QTest::keyClick(empty, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last);
    EXPECT_EQ(empty->widget(), nullptr);
}

TEST_F(SurfaceTest, VibrancyFollowsTheToggleAnnouncement) {
    VibrantTextField field;
    VibrantImageView image;
    struct Case {
        std::optional<QVariantMap> info;
        bool vibrant;
    };
    // Just a boolean true under "enableVibrancy" switches vibrancy on. The string "true" does not,
    // although QVariant would convert it to true, so the type is checked too. The second posting
    // of true switches vibrancy back on, so that the string case has something to switch off.
    for (const Case& c : {Case{QVariantMap{{"enableVibrancy", true}}, true}, Case{std::nullopt, false},
                          Case{QVariantMap{{"enableVibrancy", true}}, true}, Case{QVariantMap{{"enableVibrancy", "true"}}, false},
                          Case{QVariantMap{{"other", true}}, false}}) {
        // Both views were made before the posting, so they follow the announcement and not a value
        // read at construction.
        VibrancyToggle::shared().post(c.info);
        EXPECT_EQ(field.isVibrant(), c.vibrant);
        EXPECT_EQ(image.allowsVibrancy(), c.vibrant);
    }
}

TEST_F(SurfaceTest, HeightHuggingFieldReportsTheLinesItsTextTakes) {
    RSHeightHuggingTextField field;
    field.resize(120, 20);
    field.setText("one");
    const QSize single = field.intrinsicContentSize();
    // A width of -1 stands for "no width of its own": the field reports a height for the width it
    // has been given. The width-hugging field below does the reverse.
    EXPECT_EQ(single.width(), -1);
    field.setText("a longer text that certainly wraps onto three lines at this width here");
    const QSize three = field.intrinsicContentSize();
    const int line = QFontMetrics(field.font()).lineSpacing();
    // Asks for one more line at least and not for an exact count, because where the text wraps
    // depends on the font.
    EXPECT_GE(three.height(), single.height() + line);
    RSWidthHuggingTextField width;
    width.setText("wide");
    EXPECT_EQ(width.intrinsicContentSize().height(), -1);
    EXPECT_GT(width.intrinsicContentSize().width(), 0);
}

TEST_F(SurfaceTest, NavigationWrapperReplacesItsContentAndTitle) {
    NavigationHeaderWrappingView wrapper;
    // A QPointer turns null when its widget is deleted, which makes the deletion of replaced
    // content visible below.
    QPointer<QWidget> first = new QLabel("first");
    wrapper.setup({first, "One"});
    EXPECT_EQ(first->parentWidget(), wrapper.contentView());
    auto* second = new QLabel("second");
    wrapper.setup({second, "Two"});
    // Checked with no event loop in between: the second setup() has deleted the old content by the
    // time it returns, so a caller must not use a widget after replacing it.
    EXPECT_TRUE(first.isNull());
    // Counts direct children, so parts inside the new content do not matter but a leftover wrapper
    // around the old one would.
    EXPECT_EQ(wrapper.contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(wrapper.navigationTitleView()->titleLabel()->text(), "Two");
    EXPECT_EQ(wrapper.navigationTitleView()->height(), static_cast<int>(NavigationTitleView::staticHeight));
}

// ---- state views -------------------------------------------------------------------------------------------------

TEST_F(SurfaceTest, EmptyStateShowsItsImageOnlyWhenGiven) {
    EmptyStateView view;
    // make() without arguments supplies the default title and description and no image.
    view.setup(EmptyStateView::Model::make());
    // isHidden() tells whether the image view itself was hidden. isVisible() would be false in any
    // case here, because the page is never shown.
    EXPECT_TRUE(view.imageView()->isHidden());
    EXPECT_EQ(view.titleLabel()->text(), "Empty Collection");
    EXPECT_EQ(view.descriptionLabel()->text(), "There is nothing to show here right now.");
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    view.setup(EmptyStateView::Model::make(QString("No S.M.A.R.T data found"), QString(), image));
    EXPECT_FALSE(view.imageView()->isHidden());
    EXPECT_EQ(view.titleLabel()->text(), "No S.M.A.R.T data found");
}

// A system label draws its lines where its alignment asks: the empty state's centred title and description sit
// in the middle of the page, not at its left edge.
TEST_F(SurfaceTest, ASystemLabelDrawsItsLinesWhereItsAlignmentPutsThem) {
    const struct {
        const char* name;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction;
        // Ink at the left edge of a wide label has its centre near 0.1 and not at 0, because the
        // text has a width of its own. The same goes for 0.9 on the right.
        double inkCentre;  // as a fraction of the width
    } cases[] = {
        {"left", Qt::AlignLeft, Qt::LeftToRight, 0.1},
        {"centred", Qt::AlignHCenter, Qt::LeftToRight, 0.5},
        {"right", Qt::AlignRight, Qt::LeftToRight, 0.9},
        {"leading_right_to_left", Qt::AlignLeading, Qt::RightToLeft, 0.9},
        {"no_horizontal_alignment", Qt::AlignVCenter, Qt::LeftToRight, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemLabel label;
        // AlignLeading follows this direction, so with right to left the text belongs at the right
        // edge.
        label.setLayoutDirection(c.direction);
        label.setText(QStringLiteral("Nothing here"));
        // Centring every case vertically keeps the text away from the corner pixel that is read as
        // the background.
        label.setAlignment(c.alignment | Qt::AlignVCenter);
        label.setWordWrap(true);
        label.setMaximumNumberOfLines(2);
        // Far wider than the text, so the positions stand apart. Ink from column 0 to 80, for
        // example, has its centre at 40 / 600 = 0.07, within 0.1 of the expected 0.1 and far from
        // 0.5.
        label.resize(600, 40);
        const QImage image = label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor background = image.pixelColor(0, 0);  // above the vertically centred line
        // Starting values for an empty range: if no pixel differs enough from the background, last
        // stays below first and the assertion after the loop reports it.
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor ink = image.pixelColor(x, y);
                    std::abs(ink.lightness() - background.lightness()) > 60 || std::abs(ink.alpha() - background.alpha()) > 100) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_GE(last, first) << "the text is drawn";
        const double centre = (first + last) / 2.0 / image.width();
        EXPECT_NEAR(centre, c.inkCentre, 0.1);
    }
    EmptyStateView empty;
    // Tests a single flag with &, because the alignment may carry a vertical part as well.
    EXPECT_TRUE(empty.titleLabel()->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(empty.descriptionLabel()->alignment() & Qt::AlignHCenter);
}

TEST_F(SurfaceTest, GroupHeaderPromptsUntilSetUpAndEmptiesAbsentTexts) {
    GroupResultHeaderView header;
    EXPECT_EQ(header.titleLabel()->text(), "No group selected");
    EXPECT_EQ(header.descriptionLabel()->text(), "Choose a group in the list to the left.");
    EXPECT_EQ(header.descriptionLabel()->maximumNumberOfLines(), 4);
    // A model without texts replaces the prompts with empty strings. The prompts belong to a
    // header that has not been set up yet and do not come back.
    header.setup({});
    EXPECT_EQ(header.titleLabel()->text(), "");
    EXPECT_EQ(header.descriptionLabel()->text(), "");
}

TEST_F(SurfaceTest, BadgeGeometryIsFixedAtCreation) {
    LargeBadgeView badge(nullptr, {120, 120});
    // The image is centred in the badge: (120 - 68) / 2 = 26 on every side.
    EXPECT_EQ(badge.imageMask()->frame(), QRectF(26, 26, 68, 68));
    EXPECT_EQ(badge.borderLayer()->frame(), QRectF(0, 0, 120, 120));
    QImage glyph(32, 32, QImage::Format_ARGB32_Premultiplied);
    // Opaque everywhere, so the whole 68 by 68 square shows the gradient. The glyph's black does
    // not appear, since it serves as a mask for the colours.
    glyph.fill(Qt::black);
    badge.setup({glyph, Qt::red, Qt::blue});
    // Colours at once, bottom colour first, without animation.
    EXPECT_EQ(badge.borderLayer()->colors(), (std::vector<QColor>{Qt::blue, Qt::red}));
    EXPECT_EQ(badge.imageLayer()->colors(), (std::vector<QColor>{Qt::blue, Qt::red}));
    EXPECT_FALSE(badge.borderLayer()->hasAnimations());
    const QImage shot = badge.renderLayers();
    // The image's centre shows the gradient halfway from blue (bottom) to red (top) through the glyph.
    EXPECT_GT(shot.pixelColor(60, 60).blue(), 100);
    EXPECT_GT(shot.pixelColor(60, 60).red(), 100);
    // Rows 30 and 90 both lie inside the mask, which covers 26 to 94. Image rows count downwards,
    // so row 90 is nearer to the blue end.
    EXPECT_GT(shot.pixelColor(60, 90).blue(), shot.pixelColor(60, 30).blue());
    EXPECT_GT(shot.pixelColor(60, 2).alpha(), 200);   // the ring at the top
    EXPECT_EQ(shot.pixelColor(1, 1).alpha(), 0);      // outside the disc
}

// ---- info table --------------------------------------------------------------------------------------------------

QString cellModelTitle(const InfoTableView& table, int row, const QString& column) {
    // Dereferences the model without a check, so the caller must name a row and column that hold
    // an entry. An entry without a title gives an empty string.
    return table.cellModel(row, column)->title.value_or(QString());
}

InfoTableView::Column column(int count, const QString& prefix) {
    InfoTableView::Column result;
    // column(3, "a") holds a0, a1 and a2 with the values v0, v1 and v2, so a cell's text tells
    // which entry it was made from.
    for (int i = 0; i < count; ++i) result.entries.push_back({prefix + QString::number(i), "v" + QString::number(i)});
    return result;
}

TEST_F(SurfaceTest, InfoTableHeightsRowsAndSeparators) {
    struct Case {
        std::string name;
        InfoTableView::Model model;
        double height;
        std::vector<QString> columns;
        std::size_t separators;
    };
    // The longest column sets the height: 5 rows of 32 make 160 in the standard style, and 5 rows
    // of 18 make 90 in the compact one. The compact style puts an "empty" spacer column between
    // neighbours, where the standard style uses cell spacing instead. Separators number one less
    // than the columns that hold entries.
    const std::vector<Case> cases = {
        {"no columns", {{}, Style::standard}, 0, {}, 0},
        {"one column", {{column(3, "a")}, Style::compact}, 54, {"0"}, 0},
        {"standard 5 and 3", {{column(5, "a"), column(3, "b")}, Style::standard}, 160, {"0", "1"}, 1},
        {"compact 5 and 3", {{column(5, "a"), column(3, "b")}, Style::compact}, 90, {"0", "empty", "1"}, 1},
        {"compact three", {{column(1, "a"), column(2, "b"), column(1, "c")}, Style::compact}, 36, {"0", "empty", "1", "empty", "2"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InfoTableView table;
        table.resize(400, 10);
        table.setup(c.model);
        // The static height() and the constraint of a table that has been set up must agree, so
        // that a size worked out beforehand fits the real table.
        EXPECT_DOUBLE_EQ(InfoTableView::height(c.model), c.height);
        EXPECT_DOUBLE_EQ(table.heightConstraint(), c.height);
        EXPECT_EQ(table.tableColumnIdentifiers(), c.columns);
        EXPECT_EQ(table.separators().size(), c.separators);
    }
}

TEST_F(SurfaceTest, InfoTableCellsFollowTheStyle) {
    InfoTableView table;
    table.resize(400, 10);
    InfoTableView::Model model{{column(5, "a"), column(3, "b")}, Style::standard};
    table.setup(model);
    EXPECT_EQ(table.numberOfRows(), 5);
    EXPECT_EQ(table.cell(3, "1"), nullptr);  // the shorter column's last rows stay empty
    EXPECT_EQ(table.cell(4, "1"), nullptr);
    EXPECT_TRUE(table.cellModel(0, "0")->showSeparator);
    EXPECT_FALSE(table.cellModel(4, "0")->showSeparator);  // last entry
    // Row 2 is the last entry of the shorter column, although the table itself goes on to row 4.
    EXPECT_FALSE(table.cellModel(2, "1")->showSeparator);
    EXPECT_FALSE(table.cellModel(0, "0")->isFaded);
    EXPECT_EQ(table.cell(1, "0")->valueText(), "v1");
    // The identifier is read as a number. "x" is none and "+7" lies beyond the two columns, while
    // "+1" names the same column as "1".
    EXPECT_FALSE(table.cellModel(0, "x").has_value());
    EXPECT_FALSE(table.cellModel(0, "+7").has_value());
    EXPECT_TRUE(table.cellModel(0, "+1").has_value());
    EXPECT_EQ(table.backgroundView()->borderWidth(), 1);
    EXPECT_EQ(table.intercellSpacing(), 24);
    // The one separator stands on the middle.
    EXPECT_NEAR(table.separators()[0]->geometry().center().x(), 200, 1);
    // The line is shorter than the table by a fixed amount: 160 - 18 = 142 here, and 90 - 8 = 82
    // in the compact style below.
    EXPECT_EQ(table.separators()[0]->height(), 160 - 18);

    // An entry equal to its column's last one shows no line, wherever it stands.
    InfoTableView::Model repeated{{InfoTableView::Column{{{"x", "1"}, {"y", "2"}, {"x", "1"}}}}, Style::standard};
    table.setup(repeated);
    EXPECT_FALSE(table.cellModel(0, "0")->showSeparator);
    EXPECT_TRUE(table.cellModel(1, "0")->showSeparator);

    InfoTableView::Model compact{{column(5, "a"), column(3, "b")}, Style::compact};
    // The same table changes its style here, so the border, the spacing and the separator of the
    // standard style must all give way.
    table.setup(compact);
    EXPECT_TRUE(table.cellModel(0, "0")->isFaded);
    EXPECT_FALSE(table.cellModel(0, "0")->showSeparator);
    EXPECT_EQ(table.backgroundView()->borderWidth(), 0);
    EXPECT_EQ(table.intercellSpacing(), 0);
    EXPECT_EQ(table.separators()[0]->height(), 90 - 8);
}

TEST_F(SurfaceTest, InfoTableKeepsItsColumnsWhileTheirCountIsUnchanged) {
    InfoTableView table;
    table.setup({{column(2, "a"), column(2, "b")}, Style::compact});
    // Taken after the first setup as a baseline, so the test does not depend on how many rebuilds
    // that setup needed.
    const int rebuilds = table.columnRebuildCount();
    // The lengths change from 2 and 2 to 4 and 1, but there are still two columns. The cells must
    // show the new entries without the columns being rebuilt.
    table.setup({{column(4, "c"), column(1, "d")}, Style::compact});
    EXPECT_EQ(table.columnRebuildCount(), rebuilds);
    EXPECT_EQ(table.tableColumnIdentifiers(), (std::vector<QString>{"0", "empty", "1"}));
    EXPECT_EQ(table.cell(3, "0")->titleLabel()->text(), "c3");
    table.setup({{column(1, "e")}, Style::compact});
    EXPECT_EQ(table.columnRebuildCount(), rebuilds + 1);
    // Raw values without a style give no value instead of falling back to one of the styles.
    EXPECT_EQ(InfoTableView::Model::styleFromRawValue(1), Style::compact);
    EXPECT_FALSE(InfoTableView::Model::styleFromRawValue(2).has_value());
}

// The header sets its table up with every new figure: a place that still holds an entry keeps its cell (set up
// with the new entry), a place left empty loses it, and the line between the columns stays.
TEST_F(SurfaceTest, InfoTableSetsItsCellsUpAgainWhereAnEntryStays) {
    InfoTableView table;
    table.resize(400, 10);
    table.setup({{column(2, "a"), column(2, "b")}, Style::compact});
    // These pointers are kept to compare identity later: the same widget has to come back, not an
    // equal one in its place.
    auto* kept = table.cell(0, "0");
    auto* line = table.separators().at(0);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(table.cell(1, "1"), nullptr);
    table.setup({{column(3, "c"), column(1, "d")}, Style::compact});
    EXPECT_EQ(table.cell(0, "0"), kept);
    EXPECT_EQ(kept->titleLabel()->text(), "c0");
    // The second column shrank from two entries to one, so its second place is empty now.
    EXPECT_EQ(table.cell(1, "1"), nullptr);
    ASSERT_NE(table.cell(2, "0"), nullptr);
    EXPECT_EQ(table.cell(2, "0")->titleLabel()->text(), "c2");
    EXPECT_EQ(table.separators().size(), 1u);
    EXPECT_EQ(table.separators().at(0), line);
    // Every cell the table holds is one it shows: none is left behind.
    const auto cells = [&table] {
        // Walks the widget tree instead of asking the table, so a cell that was dropped from the
        // table's own records but is still its child gets counted.
        const auto widgets = table.findChildren<QWidget*>();
        return std::count_if(widgets.begin(), widgets.end(),
                             [](QWidget* w) { return dynamic_cast<InfoTableEntryCellView*>(w) != nullptr; });
    };
    // Three entries in the first column and one in the second.
    EXPECT_EQ(cells(), 4);
    table.setup({{column(1, "e")}, Style::compact});
    // Counted right after setup(), without an event loop in between, so removed cells must be gone
    // from the tree by the time it returns.
    EXPECT_EQ(cells(), 1);
    EXPECT_TRUE(table.separators().empty());
}

// Facts of the lengths a laptop's dashboard shows: a long processor and graphics name in the second column.
InfoTableView::Model laptopFacts() {
    // Both columns have five entries, so every row has a cell in each of them. The tests below
    // rely on this when they use cells without expecting gaps.
    return {{InfoTableView::Column{{{"Model", "Lumen 15 G3"}, {"Serial number", "LX4455Q"}, {"Release date", "Unknown"},
                                    {"Manufacture date", "Unknown"}, {"Origin", "Unknown"}}},
             InfoTableView::Column{{{"Identifier", "Lumen 15 G3"}, {"Processor", "Intel Core i7 10850H 2.70 GHz"},
                                    {"Graphics", "GeForce GTX 1650 Ti Mobile"}, {"Memory", "32 GB"},
                                    {"Storage", "549.76 GB"}}}},
            Style::compact};
}

// Measures the text the label holds now, which is the shortened one if it was cut.
int textAdvance(const QLabel* label) { return QFontMetrics(label->font()).horizontalAdvance(label->text()); }

TEST_F(SurfaceTest, InfoTableTextsStayWholeOrEndInAnEllipsis) {
    const QString ellipsis = QString(QChar(0x2026));
    InfoTableView probe;
    probe.setup(laptopFacts());
    // The widths to test are derived from the table's own hint, so the cases keep their meaning
    // whatever font is installed.
    const int natural = probe.sizeHint().width();
    struct Case {
        std::string name;
        int width;
        bool valuesWhole;
    };
    // The last field speaks of the values alone: a title may be shortened in any of the cases as
    // long as it ends in an ellipsis.
    for (const Case& c : {Case{"at the width it asks for", natural, true}, Case{"wider", natural + 200, true},
                          Case{"a little narrower", natural - 60, false}, Case{"much narrower", 260, false},
                          Case{"narrower than a title", 150, false}}) {
        SCOPED_TRACE(c.name);
        InfoTableView table;
        table.resize(c.width, 10);
        table.setup(laptopFacts());
        bool allWhole = true;
        // The spacer column "empty" carries no texts and is left out.
        for (const QString column : {"0", "1"}) {
            for (int row = 0; row < table.numberOfRows(); ++row) {
                auto* cell = table.cell(row, column);
                ASSERT_NE(cell, nullptr);
                const QLabel* title = cell->titleLabel();
                const QLabel* value = cell->valueLabel();
                // Whole, or cut short with an ellipsis at its end; never wider than its label (no cut glyph).
                for (const QLabel* label : {title, value}) {
                    // Text wider than its label would be cut off in the middle of a glyph, with no
                    // sign that something is missing.
                    EXPECT_LE(textAdvance(label), label->width()) << label->text().toStdString();
                    EXPECT_GE(label->x(), 0);
                    EXPECT_LE(label->geometry().right(), cell->width() - 1);
                }
                EXPECT_TRUE(title->text() == cellModelTitle(table, row, column) || title->text().endsWith(ellipsis));
                EXPECT_LE(title->geometry().right(), value->geometry().left()) << "title and value never overlap";
                // valueText() keeps the full value while the label may hold a shortened one, so
                // comparing them tells whether it was cut.
                const bool whole = value->text() == cell->valueText();
                // A value may also end up empty, when there is no room left beside the title.
                EXPECT_TRUE(whole || value->text().endsWith(ellipsis) || value->text().isEmpty()) << value->text().toStdString();
                allWhole = allWhole && whole;
            }
        }
        // For the narrow cases it is enough that one value was shortened; the loop above checks
        // the form of each.
        EXPECT_EQ(allWhole, c.valuesWhole);
        // The columns stay inside the table and apart.
        const auto widths = table.columnWidths(c.width);
        // Two columns and the spacer between them. The assertion guards the indexing in the next
        // lines.
        ASSERT_EQ(widths.size(), 3u);
        EXPECT_LE(widths[0] + widths[1] + widths[2], c.width + 0.5);
        // Index 1 is the spacer, which keeps the two columns at least 20 apart even when the texts
        // have to be cut.
        EXPECT_GE(widths[1], 20);
    }
}

TEST_F(SurfaceTest, InfoTableTitlesAndValuesShareABaseline) {
    for (const Style style : {Style::standard, Style::compact}) {
        SCOPED_TRACE(style == Style::standard ? "standard" : "compact");
        InfoTableView table;
        table.resize(700, 10);
        // A fresh copy for each style, with the style alone changed, so both runs show the same
        // texts.
        auto model = laptopFacts();
        model.style = style;
        table.setup(model);
        for (int row = 0; row < table.numberOfRows(); ++row) {
            const auto* cell = table.cell(row, "0");
            const QLabel* title = cell->titleLabel();
            const QLabel* value = cell->valueLabel();
            // The baseline of a single line is the top of the label plus the ascent of its font.
            // Comparing that, and not y alone, still works when title and value use different
            // fonts.
            EXPECT_EQ(title->y() + title->fontMetrics().ascent(), value->y() + value->fontMetrics().ascent());
            // Centred in the row, descenders inside it.
            for (const QLabel* label : {title, value}) {
                EXPECT_LE(label->y() + label->fontMetrics().ascent() + label->fontMetrics().descent(), cell->height());
                // The tolerance of 1.5 leaves room for whole-pixel positions and for the shift
                // needed to bring two fonts onto one baseline.
                EXPECT_NEAR(label->y() + label->height() / 2.0, cell->height() / 2.0, 1.5);
            }
            // The baseline sum above holds only while the text starts at the top of its label.
            // With another vertical alignment the labels could agree in numbers and still draw at
            // different heights.
            EXPECT_EQ(title->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
            EXPECT_EQ(value->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
        }
    }
}

TEST_F(SurfaceTest, ACompactTableShortOfRoomNarrowsItsWidestColumnFirst) {
    InfoTableView table;
    table.setup(laptopFacts());
    const auto natural = table.columnWidths(table.sizeHint().width());
    // The cases below need the second column to be the wider one; otherwise the first would be the
    // one to give way.
    ASSERT_LT(natural[0], natural[2]);
    // Less room by a little: the spacer narrows to 20, then the wide second column gives way, the first stays whole.
    const auto shorter = table.columnWidths(table.sizeHint().width() - 50);
    EXPECT_DOUBLE_EQ(shorter[1], 20);
    EXPECT_DOUBLE_EQ(shorter[0], natural[0]);
    // Of the 50 points missing, the second column gives 30, which leaves 20 for the spacer to give
    // before it reaches its minimum.
    EXPECT_NEAR(shorter[2], natural[2] - 30, 0.01);
    // Much less: both are held to the same width.
    const auto narrow = table.columnWidths(300);
    EXPECT_NEAR(narrow[0], narrow[2], 0.01);
    // The widths use up the room exactly. With the spacer at 20 that makes (300 - 20) / 2 = 140
    // for each column.
    EXPECT_NEAR(narrow[0] + narrow[1] + narrow[2], 300, 0.01);
}

// ---- deletion confirmations --------------------------------------------------------------------------------------

LoginItemDeleteView::Model deleteModel(int count) {
    LoginItemDeleteView::Model model;
    model.title = QString("%1 items").arg(count);
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::blue);
    // All icons share one picture, since the tests look at how many are shown and not at which.
    for (int i = 0; i < count; ++i) model.icons.push_back(QIcon(pixmap));
    return model;
}

TEST_F(SurfaceTest, DeleteViewShowsSevenIconsThenTheCountOfTheOthers) {
    struct Case {
        int items;
        int icons;
        std::optional<QString> more;
    };
    LoginItemDeleteView view;
    // One view goes through all the cases in turn. The step from 10 items to 2 matters most: five
    // icons and the "+3" of the earlier setup have to disappear. Seven items still fit without a
    // count, and the eighth is the first to be summed up as "+1".
    for (const Case& c : {Case{0, 0, std::nullopt}, Case{7, 7, std::nullopt}, Case{8, 7, "+1"}, Case{10, 7, "+3"},
                          Case{2, 2, std::nullopt}}) {
        SCOPED_TRACE(c.items);
        view.setup(deleteModel(c.items));
        EXPECT_EQ(view.iconCount(), c.icons);
        EXPECT_EQ(view.showsExceedingCount(), c.more.has_value());
        // The text of the label is compared just when a count is expected, because it says nothing
        // while the label is not in use.
        if (c.more) {
            EXPECT_EQ(view.exceedingIconCountLabel()->text(), *c.more);
        }
    }
    EXPECT_EQ(view.deleteButton()->text(), "Delete");
    EXPECT_EQ(view.cancelButton()->text(), "Cancel");
}

TEST_F(SurfaceTest, DeleteButtonsRunOnlyTheirCallbacks) {
    LoginItemDeleteView view;
    int standalone = 0;
    // Installed before the first click and still at 0 at the end: the buttons report through
    // callbacks and not through this member.
    view.deleteCallback = [&] { ++standalone; };
    QTest::mouseClick(view.deleteButton(), Qt::LeftButton);  // nothing installed: nothing happens
    QTest::mouseClick(view.cancelButton(), Qt::LeftButton);
    int deleted = 0;
    int cancelled = 0;
    view.callbacks = {[&] { ++deleted; }, [&] { ++cancelled; }};
    QTest::mouseClick(view.deleteButton(), Qt::LeftButton);
    QTest::mouseClick(view.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(standalone, 0);

    DeleteActionView action;
    // Fills all four labels first, so that the empty model after it has something to clear.
    action.setup({"Left", "L", "Right", "R"});
    action.setup({});
    for (auto* label : {action.leftTitleLabel(), action.leftDetailLabel(), action.rightTitleLabel(), action.rightDetailLabel()})
        EXPECT_EQ(label->text(), "");
    // Starts without a value, so a callback that did not run can be told from one that reported
    // false.
    std::optional<bool> reported;
    action.didPressDelete = [&](bool confirmed) { reported = confirmed; };
    QTest::mouseClick(action.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(reported, true);
}

}  // namespace
}  // namespace korvel
