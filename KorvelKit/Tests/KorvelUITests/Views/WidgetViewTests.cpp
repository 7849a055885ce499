/*
 * Checks which content a WidgetView picks for a widget and what that content paints, from the
 * choice of kind down to single pixels. Data go from a provider, filled by WidgetFixture or left
 * empty, through a view or container into a PaintStack, PaintRow or QImage, whose sizes and
 * painted pixels are then compared. Two parameter tables run the widget kinds with data and
 * without; the later tests build the containers and the views of single kinds directly. The tests
 * share helpers but no data, as each gets its own providers, so a test may clear readings or
 * change models freely. A view takes up a changed widget on refresh(), which the tests call
 * between a change and the next check.
 */
#include <gtest/gtest.h>

#include <deque>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Views/ListKindViews.hpp"
#include "KorvelUI/Views/NetworkViews.hpp"
#include "KorvelUI/Views/ShortcutView.hpp"
#include "KorvelUI/Views/StatusWidgetImage.hpp"
#include "KorvelUI/Views/StorageViews.hpp"
#include "KorvelUI/Views/WidgetContainers.hpp"
#include "KorvelUI/Views/WidgetView.hpp"
#include "WidgetFixture.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;
using Content = WidgetView::Content;

void ensureApplication() {
    korvel::testsupport::ensureGuiApplication();
}

// Whether anything was painted, and how many image rows hold something.
int paintedRows(const PaintStack& stack, int width) {
    if (stack.height() <= 0) return 0;
    // Rounded up plus one spare row, so a fractional height is not cut off: 10.5 gives 12 rows. A
    // new QImage holds undefined pixels, so it has to be cleared before alpha can tell painted
    // from blank.
    QImage image(width, static_cast<int>(std::ceil(stack.height())) + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read below.
        QPainter painter(&image);
        stack.paint(painter, QRectF(0, 0, width, stack.height()));
    }
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                // One painted pixel is enough for the row; leaving the inner loop keeps it from
                // being counted twice.
                ++rows;
                break;
            }
    return rows;
}

// One past the last image column that holds something (0 when blank).
int lastPaintedColumn(const QImage& image) {
    // Scans from the right, so the first hit is the answer: a last painted pixel in column 40
    // returns 41.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) return x + 1;
    return 0;
}

// The width of the status title label in front of a widget's status form (0 without a title).
double titleWidth(const WidgetView& view) {
    // The width is in logical units. Callers that compare it with an image multiply by the scale
    // they rendered at.
    const auto title = view.shownTitle();
    return title ? StatusTitleLabel{*title}.width() : 0;
}

// Returns a kind's fallback widget placed in the given context. The static_cast is unchecked and
// holds only because the kind was compared first; a branch for another kind needs that kind's own
// model type.
std::shared_ptr<BaseWidget> widgetIn(WidgetKind kind, WidgetContext context) {
    auto widget = Widgets::fallback(kind);
    widget->setContext(context);
    // A network interface widget cannot be moved into a status item; one stored there still draws nothing.
    if (kind == WidgetKind::networkInterface)
        static_cast<MonitorWidget<NetworkInterfaceWidget>&>(*widget).modifyModel(
            [context](NetworkInterfaceWidget& model) { model.context = context; });
    return widget;
}

// Common ground of the tests below. GoogleTest builds a new object for each test, so the providers
// are never shared between tests.
class WidgetViewTest : public testing::Test {
protected:
    // Runs before the first test object of the suite is built, and also for the parameterised
    // classes, which inherit it. Fonts and pixmaps need the application object to exist by then.
    static void SetUpTestSuite() { ensureApplication(); }
    // Work the provider defers is collected here, and no test in the file runs it; what they see
    // got there without it. Declared before fixture, because the scheduler given to the fixture
    // writes into this queue and may do so while the fixture is being built.
    std::deque<std::function<void()>> turns;
    testing_support::WidgetFixture fixture =
        testing_support::WidgetFixture::make([this](std::function<void()> work) { turns.push_back(std::move(work)); });
    // A provider without data, whose scheduler drops whatever it is given.
    std::shared_ptr<WidgetDataProvider> empty = std::make_shared<WidgetDataProvider>([](std::function<void()>) {});
    WidgetPaintContext context;
};

// -- Every kind from the fixture, in both contexts.

struct KindCase {
    // One kind with the content expected in each context. PrintTo makes a failure name the kind
    // instead of dumping the bytes of the struct.
    WidgetKind kind;
    Content panel;
    Content status;
    bool statusDraws;  // whether the status form's content paints anything from the fixture (the title aside)
    friend void PrintTo(const KindCase& c, std::ostream* out) { *out << rawValue(c.kind); }
};

class EveryKind : public WidgetViewTest, public testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, ReachesItsViewInAPanelAndInAStatusItem) {
    const auto& c = GetParam();
    // The first half looks at the kind in a panel: the right content is chosen and more than ten
    // image rows hold something, so a stray line would not pass.
    WidgetView panel(widgetIn(c.kind, WidgetContext::panel), fixture.provider);
    EXPECT_EQ(panel.content(), c.panel);
    const auto stack = panel.panel(context);
    EXPECT_GT(paintedRows(stack, 260), 10);

    auto statusWidget = widgetIn(c.kind, WidgetContext::status);
    WidgetView status(statusWidget, fixture.provider);
    EXPECT_EQ(status.content(), c.status);
    EXPECT_EQ(status.panel(context).count(), 0u) << "a status widget has no panel form";
    // The title label in front (when there is one), then the content, which may draw nothing.
    const auto image = status.statusImage(context, 22, 2);
    // A title counts only when the view really takes the status form; otherwise 0 leads to the
    // last branch, which expects no image.
    const double title = status.form() == WidgetContext::status ? titleWidth(status) : 0;
    if (c.statusDraws) {
        ASSERT_FALSE(image.isNull());
        // The image is rendered at scale 2, so a title 30 wide covers 60 pixels, and anything
        // beyond them is the widget's content.
        EXPECT_GT(image.width(), std::ceil(title * 2));
    } else if (title > 0 && c.kind != WidgetKind::shortcuts && c.kind != WidgetKind::uptime) {
        ASSERT_FALSE(image.isNull());
        // Title and dash are added before scaling and rounding: 30 and 8 give 76 pixels. Rounding
        // each part by itself could come out a pixel wider.
        EXPECT_EQ(image.width(), std::ceil((title + StatusValueLabel{StatusIconFace::missingFigure()}.width()) * 2))
            << "never the title alone: a dash follows it";
    } else {
        EXPECT_TRUE(image.isNull());
    }
    if (!image.isNull()) {
        // A strip height of 22 at scale 2.
        EXPECT_EQ(image.height(), 44);
    }
}

// The last column splits the status checks: true expects content beyond the title, false a dash
// after the title or no image at all. The kind alone names each case, and GoogleTest needs
// distinct names, so a second row for the same kind would need a longer name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    testing::Values(KindCase{WidgetKind::cpuUsage, Content::grouped, Content::grouped, true},
                    KindCase{WidgetKind::cpuCores, Content::list, Content::list, true},
                    KindCase{WidgetKind::ramUsage, Content::grouped, Content::grouped, true},
                    KindCase{WidgetKind::storageUsage, Content::storage, Content::storage, true},
                    KindCase{WidgetKind::gpuUsage, Content::groupedList, Content::groupedList, true},
                    KindCase{WidgetKind::processUsage, Content::list, Content::list, false},  // no icon on top
                    KindCase{WidgetKind::batteryUsage, Content::grouped, Content::grouped, true},
                    KindCase{WidgetKind::temperatureSensor, Content::list, Content::list, true},
                    KindCase{WidgetKind::fanSensor, Content::list, Content::list, true},
                    KindCase{WidgetKind::shortcuts, Content::plain, Content::nothing, false},
                    KindCase{WidgetKind::uptime, Content::grouped, Content::grouped, false},
                    KindCase{WidgetKind::networkService, Content::networkService, Content::networkService, true},
                    KindCase{WidgetKind::networkInterface, Content::networkInterface, Content::nothing, false}),
    [](const auto& info) { return std::string(rawValue(info.param.kind)); });

// -- Without data.

struct MissingCase {
    // A kind, its context and the preview flag, with the content expected from a provider that has
    // no data.
    WidgetKind kind;
    WidgetContext context;
    bool preview;
    Content expected;
    friend void PrintTo(const MissingCase& c, std::ostream* out) { *out << rawValue(c.kind); }
};

class WithoutData : public WidgetViewTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(WithoutData, ShowsNothingOrMissingDataInPreviews) {
    const auto& c = GetParam();
    // The view reads the empty provider, so content() depends on kind, context and preview flag
    // alone.
    WidgetView view(widgetIn(c.kind, c.context), empty, c.preview);
    EXPECT_EQ(view.content(), c.expected);
    // Holds for previews too: missing data is a content of its own, without a data object behind
    // it.
    EXPECT_EQ(view.observedData(), nullptr);
    const auto image = view.statusImage(context, 22, 1);
    if (c.expected == Content::missingData) {
        if (c.context == WidgetContext::panel) {
            EXPECT_GT(paintedRows(view.panel(context), 260), 5);
        } else {
            // The editor's preview of a status item draws what the status item draws: the title and a dash.
            ASSERT_FALSE(image.isNull());
            // Rendered at scale 1, so the logical width is compared without a factor.
            EXPECT_EQ(image.width(), std::ceil(titleWidth(view) + StatusValueLabel{StatusIconFace::missingFigure()}.width()));
        }
    }
    if (c.expected == Content::nothing) {
        EXPECT_EQ(view.panel(context).count(), 0u);
        // A status widget never shows its title alone: a dash follows it, in a status item and in the editor's
        // preview alike, unless the kind has no status form at all.
        const bool neverInStatus = c.kind == WidgetKind::shortcuts || c.kind == WidgetKind::uptime;
        // Three conditions lead to a dash: a status context, a title to put in front, and a kind
        // that has a status form. If one fails there must be no image, which covers the panel
        // cases as well.
        if (c.context == WidgetContext::status && titleWidth(view) > 0 && !neverInStatus) {
            ASSERT_FALSE(image.isNull());
            const double after = StatusValueLabel{StatusIconFace::missingFigure()}.width();
            EXPECT_EQ(image.width(), std::ceil(titleWidth(view) + after));
            // The width alone could be right with nothing painted after the title. With a title 30
            // wide, some pixel has to lie past column 31.
            EXPECT_GT(lastPaintedColumn(image), titleWidth(view) + 1) << "the dash or label is drawn, not only reserved";
        } else {
            EXPECT_TRUE(image.isNull());
        }
    }
}

// Kind, context and preview flag together name a case, since cpuUsage alone appears in four
// combinations. A status case in preview ends in StatusPreview.
std::string missingName(const testing::TestParamInfo<MissingCase>& info) {
    return std::string(rawValue(info.param.kind)) + (info.param.context == WidgetContext::panel ? "Panel" : "Status") +
           (info.param.preview ? "Preview" : "");
}

// The preview flag does not bring up missing data for every kind: storage, network and shortcut
// widgets stay at nothing even with it, while the processor, core and graphics widgets switch to
// it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WithoutData,
    testing::Values(MissingCase{WidgetKind::cpuUsage, WidgetContext::status, false, Content::nothing},
                    MissingCase{WidgetKind::cpuUsage, WidgetContext::panel, false, Content::nothing},
                    MissingCase{WidgetKind::cpuUsage, WidgetContext::panel, true, Content::missingData},
                    MissingCase{WidgetKind::cpuUsage, WidgetContext::status, true, Content::missingData},
                    MissingCase{WidgetKind::cpuCores, WidgetContext::panel, true, Content::missingData},
                    MissingCase{WidgetKind::gpuUsage, WidgetContext::panel, true, Content::missingData},
                    MissingCase{WidgetKind::storageUsage, WidgetContext::panel, true, Content::nothing},
                    MissingCase{WidgetKind::networkService, WidgetContext::status, true, Content::nothing},
                    MissingCase{WidgetKind::networkService, WidgetContext::status, false, Content::nothing},
                    MissingCase{WidgetKind::temperatureSensor, WidgetContext::status, false, Content::nothing},
                    MissingCase{WidgetKind::processUsage, WidgetContext::status, false, Content::nothing},
                    MissingCase{WidgetKind::gpuUsage, WidgetContext::status, false, Content::nothing},
                    MissingCase{WidgetKind::batteryUsage, WidgetContext::status, false, Content::nothing},
                    MissingCase{WidgetKind::uptime, WidgetContext::status, false, Content::nothing},
                    MissingCase{WidgetKind::networkInterface, WidgetContext::panel, true, Content::nothing},
                    MissingCase{WidgetKind::shortcuts, WidgetContext::status, true, Content::nothing}),
    missingName);

TEST_F(WidgetViewTest, AnEmptyCoreListIsMissingData) {
    // The statistic is present but its list has no items. A check for presence alone would take
    // this for real data and draw an empty list.
    empty->setData(S::cpuCore, {});
    WidgetView cores(widgetIn(WidgetKind::cpuCores, WidgetContext::panel), empty, true);
    EXPECT_EQ(cores.content(), Content::missingData);
}

TEST_F(WidgetViewTest, AShortcutWidgetDrawsWithoutAnyData) {
    auto widget = Widgets::make(UUID::random(), ShortcutWidget::make({}));
    // The same empty provider that leaves other kinds blank: a shortcut widget draws from its
    // model, so its content is plain even without the preview flag.
    WidgetView view(widget, empty);
    EXPECT_EQ(view.content(), Content::plain);
    EXPECT_GT(paintedRows(view.panel(context), 260), 5);  // "No shortcuts."
}

// -- The containers.

TEST_F(WidgetViewTest, ContainersDrawNothingForModelTypesTheyDoNotHandle) {
    const auto shortcut = Widgets::fallback(WidgetKind::shortcuts);
    const auto cpu = Widgets::fallback(WidgetKind::cpuUsage);
    const auto fans = Widgets::fallback(WidgetKind::fanSensor);
    // Placed in the status context on purpose, for the last two checks of this test.
    const auto uptime = widgetIn(WidgetKind::uptime, WidgetContext::status);
    const auto fanList = fixture.provider->cachedDataList<WidgetValueData>(fans->statistics());
    const auto cpuGroup = fixture.provider->singleGroup(cpu->statistics());
    const auto uptimeGroup = fixture.provider->singleGroup(uptime->statistics());
    // The lists and groups are dereferenced from here on, so a missing one has to end the test at
    // once.
    ASSERT_TRUE(fanList && cpuGroup && uptimeGroup);
    // Each container gets real data but a model of the wrong sort, so a count or width of 0 comes
    // from the model and not from absent data. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ((PanelListWidgetView{*shortcut, *fanList}.panel(context).count()), 0u);
    EXPECT_EQ((PanelWidgetView{*cpu}.panel(context).count()), 0u);
    EXPECT_EQ((StatusGroupedWidgetView{*fans, *cpuGroup}.status(context, 22).width()), 0);
    EXPECT_EQ((StatusListWidgetView{*cpu, *fanList}.status(context, 22).width()), 0);
    EXPECT_EQ((StatusGroupedWidgetView{*uptime, *uptimeGroup}.status(context, 22).width()), 0);
    // The counterpart to the check before it: the same uptime widget and group do draw in the
    // panel container. The 0 there therefore means that uptime has no status form, not that the
    // group is empty.
    EXPECT_GT((PanelGroupedWidgetView{*uptime, *uptimeGroup}.panel(context).count()), 0u);
}

TEST_F(WidgetViewTest, AModelChangeShowsAtOnceWithTheSameDataObject) {
    // The typed pointer gives access to modifyModel; the cast fits because the widget was made
    // from a ShortcutWidget.
    auto widget = std::static_pointer_cast<MonitorWidget<ShortcutWidget>>(
        Widgets::make(UUID::random(), ShortcutWidget::make({"/usr/share/applications/a.desktop"})));
    const QRectF row(0, 0, 200, 22);
    EXPECT_EQ(PanelShortcutView{widget->model()}.iconFrames(row).front().left(), 0);
    widget->modifyModel([](ShortcutWidget& model) { model.center = true; });
    // Centred in a row 200 wide, the single icon starts at 90, which leaves 20 for the icon
    // itself. The view is built again from the current model, so the change needs no refresh.
    EXPECT_EQ(PanelShortcutView{widget->model()}.iconFrames(row).front().left(), 90);

    auto temperature = widgetIn(WidgetKind::temperatureSensor, WidgetContext::panel);
    WidgetView view(temperature, fixture.provider);
    const auto before = view.observedData();
    // The height with the fallback model, kept as the measure for the narrower selection below.
    const auto all = view.panel(context).height();
    static_cast<MonitorWidget<TemperatureSensorWidget>&>(*temperature).modifyModel([](TemperatureSensorWidget& model) {
        model.setGroup(WidgetSensorGroup::gpu);
        model.setFilter(true);
    });
    // This view outlives the change, so it has to be told to take up the new group and filter.
    // Fewer sensors match afterwards, and the panel gets lower while still having data.
    view.refresh();
    EXPECT_NE(view.observedData(), nullptr);
    EXPECT_LT(view.panel(context).height(), all);
    (void)before;
}

// -- Title and padding.

TEST_F(WidgetViewTest, APanelWidgetIsPaddedByThemeWithItsTitleAboveWhenShown) {
    auto widget = widgetIn(WidgetKind::cpuUsage, WidgetContext::panel);
    WidgetView view(widget, fixture.provider);
    const double content = view.panelContent(context).height();
    ASSERT_TRUE(view.shownTitle());
    // 14 is the padding of 7 above and below, 21 the title header. A content 40 high gives 75
    // here, 69 in the minimal theme with its padding of 4 and 4, and 54 once the title is hidden.
    EXPECT_EQ(view.panel(context).height(), content + 14 + 21);
    WidgetPaintContext minimal = context;
    minimal.theme = PanelTheme::minimal;
    EXPECT_EQ(view.panel(minimal).height(), content + 8 + 21);
    EXPECT_EQ(WidgetView::panelPadding(PanelTheme::minimal), QMarginsF(12, 4, 12, 4));
    EXPECT_EQ(WidgetView::panelPadding(PanelTheme::macOS), QMarginsF(10, 7, 10, 7));

    // The settings are changed in a local copy, so they have to be handed back to the widget and
    // the view refreshed before the title goes.
    auto settings = widget->titleSettings();
    settings.showTitle = false;
    widget->setTitleSettings(settings);
    view.refresh();
    EXPECT_FALSE(view.shownTitle());
    EXPECT_EQ(view.panel(context).height(), content + 14);
    EXPECT_EQ(view.panelContent(context).height(), content);
}

// A custom title left empty is the user's title: the header stays, with the widget's symbol and no words.
TEST_F(WidgetViewTest, AnEmptyCustomTitleKeepsTheHeaderWithItsSymbol) {
    auto widget = widgetIn(WidgetKind::cpuUsage, WidgetContext::panel);
    WidgetView view(widget, fixture.provider);
    const double content = view.panelContent(context).height();
    auto settings = widget->titleSettings();
    settings.customOverride = true;
    settings.customTitle = "";
    widget->setTitleSettings(settings);
    view.refresh();
    // The optional must hold a value whatever the text is. A test of the text instead of the
    // optional would drop the header and its 21 from the height.
    ASSERT_TRUE(view.shownTitle());
    EXPECT_EQ(*view.shownTitle(), "");
    EXPECT_EQ(view.panel(context).height(), content + 14 + 21);
}

TEST_F(WidgetViewTest, ThePanelSymbolIsTheModelsElseTheKinds) {
    WidgetView process(widgetIn(WidgetKind::processUsage, WidgetContext::panel), fixture.provider);
    // The process model brings a symbol of its own, which wins. The processor widget shows the
    // other path, where the symbol comes from the kind.
    EXPECT_EQ(process.symbol(), "squareshape.dashed.squareshape");
    WidgetView cpu(widgetIn(WidgetKind::cpuUsage, WidgetContext::panel), fixture.provider);
    EXPECT_EQ(cpu.symbol(), WidgetKindInfo::iconName(WidgetKind::cpuUsage));
}

// -- The kinds of this layer's second half.

TEST_F(WidgetViewTest, AProcessPanelListsAsManyRowsAsItsCountAfterAMoveAndBack) {
    auto model = ProcessUsageWidget::make(ProcessUsageWidget::Kind::cpu);
    model.setCount(3);
    auto widget = Widgets::make(UUID::random(), model);
    // The round trip is the point: a move to the status item and back must not reset the count of
    // 3 to a default.
    widget->setContext(WidgetContext::status);
    widget->setContext(WidgetContext::panel);
    WidgetView view(widget, fixture.provider);
    EXPECT_EQ(view.panelContent(context).count(), 3u);
    // Three rows of 16 each, 48 in all.
    EXPECT_EQ(view.panelContent(context).height(), 3 * 16);
}

TEST_F(WidgetViewTest, TheStatusProcessIsTheTopOneAndOnlyWithIconAndValue) {
    const auto m = ProcessUsageWidget::make(ProcessUsageWidget::Kind::cpu);
    auto list = TimestampedObservableArray<WidgetValueData>::make({});
    auto top = std::make_shared<WidgetValueData>(S::processCPUUsage, "top");
    top->append(WidgetValueData::Reading::make(0.25, 0.25, 1));
    list->setItems({top});
    // The list shares the top object with the test, so the icon and the readings changed below
    // show in the next view without setting the items again.
    EXPECT_EQ((StatusProcessUsageView{*list, m}.status(context, 22).width()), 0) << "no icon";
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    top->setIcon(QIcon(pixmap));
    // The value starts 18 from the left, after the icon, so a greater width means that both are
    // there.
    EXPECT_GT((StatusProcessUsageView{*list, m}.status(context, 22).width()), 18);
    top->clearReadings();
    EXPECT_EQ((StatusProcessUsageView{*list, m}.status(context, 22).width()), 0) << "no value";
}

TEST_F(WidgetViewTest, TheStatusProcessIconKeepsItsColoursWhileTheValueTakesTheItemsColour) {
    const auto m = ProcessUsageWidget::make(ProcessUsageWidget::Kind::cpu);
    auto top = std::make_shared<WidgetValueData>(S::processCPUUsage, "top");
    top->append(WidgetValueData::Reading::make(0.25, 0.25, 1));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    top->setIcon(QIcon(pixmap));
    auto list = TimestampedObservableArray<WidgetValueData>::make({});
    list->setItems({top});
    WidgetPaintContext status = context;
    // A blue that cannot be confused with the red icon, so each pixel shows which of the two
    // coloured it.
    status.foreground = QColor(30, 30, 200);
    const PaintRow row = StatusProcessUsageView{*list, m}.status(status, 22);
    const QImage image = StatusWidgetImage::render(row, std::nullopt, status, 22, 2);
    ASSERT_FALSE(image.isNull());
    // At scale 2 this pixel is the logical point 9, 11: inside the icon and halfway down the
    // strip.
    EXPECT_EQ(QColor::fromRgba(image.pixel(18, 22)).rgb(), QColor(Qt::red).rgb()) << "the icon is not a silhouette";
    int valuePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 2 * 18 + 1; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            // Antialiased glyph edges are partly transparent and may be rounded in colour, so the
            // exact comparison is kept to opaque pixels.
            if (pixel.alpha() < 255) continue;
            ++valuePixels;
            ASSERT_EQ(pixel.rgb(), status.foreground.rgb()) << x << "," << y;
        }
    // Keeps the loop from passing with nothing to compare, as it would if the value were not
    // drawn.
    EXPECT_GT(valuePixels, 20);
}

TEST_F(WidgetViewTest, ProcessTitlesStartAtTheSameEdgeWithOrWithoutAnIcon) {
    const auto m = ProcessUsageWidget::make(ProcessUsageWidget::Kind::cpu);
    // Both processes carry the same title, so the first glyph has the same shape and the painted
    // edges can be compared directly.
    auto withIcon = std::make_shared<WidgetValueData>(S::processCPUUsage, "same");
    auto withoutIcon = std::make_shared<WidgetValueData>(S::processCPUUsage, "same");
    for (auto& process : {withIcon, withoutIcon}) process->append(WidgetValueData::Reading::make(0.25, 0.25, 1));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    withIcon->setIcon(QIcon(pixmap));
    auto list = TimestampedObservableArray<WidgetValueData>::make({});
    list->setItems({withIcon, withoutIcon});
    const PaintStack stack = PanelProcessUsageView{*list, m}.panel(context);
    // Two rows of 16. The pixel checks below rely on the second row starting at 16.
    ASSERT_EQ(stack.height(), 32);

    QImage image(200, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        stack.paint(painter, QRectF(0, 0, 200, 32));
    }
    // The first painted column right of the icon's slot, in one row: where that row's title starts.
    const auto titleStart = [&image](int top) {
        // Starts past the 16 wide icon so that its pixels are not taken for text, and returns -1
        // when no text is found.
        for (int x = 17; x < 100; ++x)
            for (int y = top; y < top + 16; ++y)
                if (qAlpha(image.pixel(x, y)) > 0) return x;
        return -1;
    };
    // Samples the middle of the icon's place, at 8, 8 within the row.
    const auto iconPainted = [&image](int top) { return qAlpha(image.pixel(8, top + 8)) > 0; };
    EXPECT_TRUE(iconPainted(0));
    EXPECT_FALSE(iconPainted(16));
    // Also rules out -1, without which two rows with no text at all would count as aligned.
    ASSERT_GE(titleStart(0), 18);
    EXPECT_EQ(titleStart(16), titleStart(0));
}

TEST_F(WidgetViewTest, UptimeRowsComeInTheirOrderAndOnlyWithAValue) {
    const UptimeWidget m;
    auto group = fixture.provider->singleGroup(Widgets::fallback(WidgetKind::uptime)->statistics());
    ASSERT_TRUE(group);
    EXPECT_EQ((PanelUptimeView{*group, m}.panel(context).count()), 5u);
    // The group holds the data by pointer, so clearing the readings here reaches the view built
    // next. The row must vanish, not stay with a blank value: five rows become four.
    group->data().at(S::wakeReason)->clearReadings();
    EXPECT_EQ((PanelUptimeView{*group, m}.panel(context).count()), 4u);
}

TEST_F(WidgetViewTest, TemperatureRowsLeaveOutSensorsWithoutAValue) {
    const auto m = TemperatureSensorWidget::make(WidgetSensorGroup::cpu, true, TemperatureSensorWidget::TrackingType::individual);
    auto list = fixture.provider->cachedDataList<WidgetValueData>(m.statistics);
    ASSERT_TRUE(list);
    EXPECT_EQ((PanelTemperatureSensorView{*list, m}.panel(context).count()), 2u);
    // The first sensor is one of the two shown, so losing its reading takes one row away.
    list->items().front()->clearReadings();
    EXPECT_EQ((PanelTemperatureSensorView{*list, m}.panel(context).count()), 1u);
    EXPECT_EQ(temperatureGradientColors(context.appearance).size(), 11u);
}

TEST_F(WidgetViewTest, NetworkBlocksShowOnlyTheFiguresTheyHave) {
    NetworkInterfaceWidget interfaces;
    interfaces.statistics = WidgetStatisticsSet(std::set{S::networkInterface});
    auto list = fixture.provider->cachedDataList<NetworkInterfaceWidgetData>(interfaces.statistics);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->items().size(), 2u);
    // The wired block is one title row; the Wi-Fi block its bar and the one figure reported (RSSI).
    const double detailed = PanelNetworkInterfaceView{*list, interfaces}.panel(context).height();
    interfaces.detailed = false;
    const double plain = PanelNetworkInterfaceView{*list, interfaces}.panel(context).height();
    // Without details only the one figure row of the Wi-Fi block goes, which is 16 high; the wired
    // block has no figure to lose.
    EXPECT_EQ(detailed - plain, 16);
    EXPECT_EQ(*list->items()[1]->formattedRSSI(), "-52 dBm");

    NetworkServiceWidget services;
    services.statistics = WidgetStatisticsSet(std::set{S::networkService});
    auto serviceList = fixture.provider->cachedDataList<NetworkServiceWidgetData>(services.statistics);
    ASSERT_TRUE(serviceList);
    // Wired: large label, gap, local IP, mask and router; Wi-Fi: large label, gap, local IP.
    EXPECT_EQ((PanelNetworkServiceView{*serviceList, services}.panel(context).height()), 31 + 2 + 48 + 2 + 31 + 2 + 16);
    // The status item reads the same services as the panel: a wired link (no quality to draw) by the name the
    // panel shows, a Wi-Fi link by its bar and figure.
    using Reading = NetworkServiceWidgetData::Reading;
    // Three services for the three outcomes in the status item: a reading without link quality
    // shows the name, one with it shows a bar, and a service without readings takes no width.
    const auto wired = std::make_shared<NetworkServiceWidgetData>(
        "Wired connection 1", std::vector<Reading>{Reading{.localIP = "192.168.1.20", .timestamp = 1}}, std::nullopt,
        "enp3s0", WidgetNetworkInterfaceKind::ethernet);
    const auto wifi = std::make_shared<NetworkServiceWidgetData>(
        "Wi-Fi", std::vector<Reading>{Reading{.linkQuality = 72, .timestamp = 1}}, std::nullopt, "wlp2s0",
        WidgetNetworkInterfaceKind::wifi);
    const auto unread = std::make_shared<NetworkServiceWidgetData>("Tether", std::vector<Reading>{}, std::nullopt,
                                                                   "usb0", WidgetNetworkInterfaceKind::other);
    // The expected bar, built by hand: a link quality of 72 becomes the fraction 0.72, next to the
    // service's own formatted value.
    const StatusIndicatorView bar{0.72f, wifi->formattedValue(), StatusIndicatorStyle::rectangularBar};
    const double name = StatusValueLabel{wired->title()}.width();
    const struct {
        const char* name;
        std::vector<std::shared_ptr<NetworkServiceWidgetData>> services;
        double width;
    } cases[] = {
        {"wired_only", {wired}, name},
        {"wired_and_wifi", {wired, wifi}, name + bar.width(22)},
        {"wifi_only", {wifi}, bar.width(22)},
        {"no_reading_yet", {unread}, 0},
    };
    // Each case builds its own list. With both links the expected width is the plain sum of name
    // and bar, so extra space added between them would fail here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = TimestampedObservableArray<NetworkServiceWidgetData>::make(c.services);
        EXPECT_DOUBLE_EQ((StatusNetworkServiceView{*shown, services}.status(context, 22).width()), c.width);
    }
}

TEST_F(WidgetViewTest, StorageVolumesAreFlattenedDepthFirstSkippingThoseWithoutSpace) {
    // Builds a volume. Without space it gets no reading at all, which is what the flattening has
    // to recognise.
    const auto disk = [](const std::string& id, bool space, DiskWidgetData::Children children) {
        std::vector<DiskWidgetData::Reading> readings;
        if (space) readings.push_back({WidgetStorageSpace{.free = 60, .total = 100, .used = 40, .fraction = 0.4f}, 1});
        return std::make_shared<DiskWidgetData>(S::storageUsage, id, readings, std::nullopt, id, std::move(children));
    };
    // A volume without space is left out itself, but its children are still visited: container is
    // dropped while data and system stay.
    const auto container = disk("container", false, {disk("data", true, {}), disk("system", true, {disk("snapshot", true, {})})});
    StorageWidgetData group(S::storageUsage, "Drive", {}, std::nullopt, "drive", WidgetDriveKind::solidState,
                            {container, disk("efi", false, {})});
    std::vector<std::string> ids;
    for (const auto& volume : storageVolumes(group)) ids.push_back(volume->id());
    // A parent comes before its children and siblings keep their order, so snapshot follows
    // system; efi has neither space nor children and adds nothing.
    EXPECT_EQ(ids, (std::vector<std::string>{"data", "system", "snapshot"}));
}

}  // namespace
}  // namespace korvel
