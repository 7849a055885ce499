#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include "Korvel/Legacy/LegacyUI/Views/Adaptations.hpp"
#include <QtTest/QTest>

#include "BrenlowCore/Layout/AutoLayout.hpp"
#include "Korvel/General/MainWindowController.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Adaptations.hpp"
#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Korvel/Modules/Clean/CleanIntroProvider.hpp"
#include "Korvel/Modules/Optimize/Pages/OptimizerProvider.hpp"
#include "Korvel/Modules/Storage/Trim/TrimViewController.hpp"
#include "Korvel/Modules/Uninstall/Pages/UninstallerIntroProvider.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

using namespace korvel;

namespace {

// A tool's intro: counts its hooks and records the order of what happened.
class ToolIntro final : public IntroProvider {
public:
    std::vector<Action> shownActions;
    std::optional<Action> accessory;
    std::vector<std::string>* log = nullptr;
    QPointer<IntroViewController> pageAtAppearance;
    std::size_t buttonsAtAppearance = 0;

    std::vector<Action> actions() const override { return shownActions; }
    std::optional<Action> accessoryAction() const override { return accessory; }
    void viewWillAppear() override {
        if (log) log->push_back("willAppear");
        if (introViewController)
            buttonsAtAppearance = IntroViewController::arrangedSubviews(introViewController->actionStackView()).size();
    }
    void viewDidDisappear() override {
        if (log) log->push_back("didDisappear");
    }
};

class IntroPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "list-controllers-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    std::shared_ptr<ToolIntro> makeProvider() {
        auto provider = std::make_shared<ToolIntro>();
        provider->title = "Clean";
        provider->description = "Find what takes room.";
        provider->features = {{QString("Caches"), std::nullopt, QString("Old caches")},
                              {QString("Logs"), std::nullopt, std::nullopt}};
        provider->log = &log;
        return provider;
    }

    std::vector<std::string> log;
};

TEST_F(IntroPage, WritingAProviderFillsThePageAndAgainReplacesTheRows) {
    auto provider = makeProvider();
    auto page = StoryboardScene::instantiate<StoryboardScene::Intro>(provider);  // stores, then sets up again
    EXPECT_EQ(provider->introViewController, page.get());
    EXPECT_EQ(page->title(), QString("Clean"));
    EXPECT_EQ(page->titleLabel()->text(), "Clean");
    EXPECT_EQ(page->descriptionLabel()->text(), "Find what takes room.");
    auto rows = IntroViewController::arrangedSubviews(page->featureStackView());
    ASSERT_EQ(rows.size(), 2u);  // two writes, no duplicates
    auto* second = dynamic_cast<IntroFeatureView*>(rows[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->titleLabel()->text(), "Logs");
    EXPECT_EQ(second->descriptionLabel()->text(), "");

    auto untitled = std::make_shared<ToolIntro>();
    page->setIntroProvider(untitled);
    EXPECT_EQ(page->title(), std::nullopt);
    EXPECT_EQ(page->titleLabel()->text(), "");
    EXPECT_TRUE(IntroViewController::arrangedSubviews(page->featureStackView()).empty());
}

TEST_F(IntroPage, AFeatureShowsAtMostTwoLinesOfTitleAndThreeOfDescription) {
    IntroFeatureView row;
    const QString words = QString("word ").repeated(120);
    struct Case {
        QLabel* label;
        int lines;
    };
    for (const Case& c : {Case{row.titleLabel(), 2}, Case{row.descriptionLabel(), 3}}) c.label->setText(words);
    row.resize(320, 600);
    row.show();
    QApplication::processEvents();
    for (const Case& c : {Case{row.titleLabel(), 2}, Case{row.descriptionLabel(), 3}}) {
        const int line = QFontMetrics(c.label->font()).lineSpacing();
        EXPECT_GT(c.label->heightForWidth(c.label->width()), line * (c.lines + 1)) << "the text would take more";
        EXPECT_LE(c.label->height(), line * c.lines + 2) << c.lines;
        EXPECT_GE(c.label->height(), line * c.lines) << c.lines;
        EXPECT_TRUE(c.label->alignment() & Qt::AlignTop) << "cut at the bottom, read from the first line";
    }
}

TEST_F(IntroPage, ButtonsAreBuiltAtEachAppearanceBeforeTheProviderHears) {
    auto provider = makeProvider();
    int scans = 0, reviews = 0;
    provider->shownActions = {{"Scan", KorvelButtonView::Style::primary, [&] { ++scans; }},
                              {"Review", KorvelButtonView::Style::standard, [&] { ++reviews; }}};
    IntroViewController page;
    page.setIntroProvider(provider);
    EXPECT_TRUE(IntroViewController::arrangedSubviews(page.actionStackView()).empty());  // not before it appears
    page.resize(900, 600);
    page.show();
    EXPECT_EQ(provider->buttonsAtAppearance, 2u);
    auto buttons = IntroViewController::arrangedSubviews(page.actionStackView());
    ASSERT_EQ(buttons.size(), 2u);
    auto* first = dynamic_cast<KorvelButtonView*>(buttons[0]);
    auto* last = dynamic_cast<KorvelButtonView*>(buttons[1]);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->title(), QString("Scan"));
    EXPECT_EQ(first->style(), KorvelButtonView::Style::primary);
    EXPECT_EQ(last->title(), QString("Review"));
    for (auto* button : {first, last}) {
        EXPECT_DOUBLE_EQ(button->cornerRadius, 6);
        EXPECT_EQ(button->size(), KorvelButtonView::Size::standard);
    }
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(reviews, 0);

    // The provider changes its answers between appearances: the next appearance shows them.
    provider->shownActions.pop_back();
    page.hide();
    page.show();
    EXPECT_EQ(IntroViewController::arrangedSubviews(page.actionStackView()).size(), 1u);
    page.hide();
    EXPECT_EQ(log, (std::vector<std::string>{"willAppear", "didDisappear", "willAppear", "didDisappear"}));
}

TEST_F(IntroPage, AnAccessoryActionAddsTheDiskAccessWarning) {
    auto provider = makeProvider();
    IntroViewController page;
    page.setIntroProvider(provider);
    page.show();
    EXPECT_TRUE(IntroViewController::arrangedSubviews(page.accessoryActionStackView()).empty());
    page.hide();
    int opened = 0;
    provider->accessory = IntroProvider::Action{"Open Settings", KorvelButtonView::Style::standard, [&] { ++opened; }};
    page.show();
    auto parts = IntroViewController::arrangedSubviews(page.accessoryActionStackView());
    ASSERT_EQ(parts.size(), 2u);
    auto* triangle = qobject_cast<QLabel*>(parts[0]);
    ASSERT_NE(triangle, nullptr);
    EXPECT_FALSE(triangle->pixmap().isNull());
    EXPECT_EQ(triangle->accessibleDescription(), "Warning");
    EXPECT_EQ(triangle->accessibleName(), "Warning");  // what a screen reader says for the picture
    QStringList texts;
    for (auto* label : parts[1]->findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(texts, (QStringList{IntroViewController::warningTitle, IntroViewController::warningDescription}));
    auto* button = parts[1]->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Open Settings");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

// The desktop turns dark while the page shows: every secondary text (the page's description, each feature's, the
// warning's) and the warning's triangle take the dark appearance's colours, as a page made in dark has them, not
// the light ones they were given.
TEST_F(IntroPage, ItsSecondaryTextsAndTheWarningFollowADesktopSwitch) {
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    platform::FixedAppearanceSource* desktop = source.get();
    desktop->set(platform::ColorSchemePreference::light);
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));
    {
        auto provider = makeProvider();
        provider->accessory = IntroProvider::Action{"Open Settings", KorvelButtonView::Style::standard, [] {}};
        IntroViewController page;
        page.setIntroProvider(provider);
        page.resize(900, 600);
        page.show();
        const auto secondaryTexts = [&page] {
            std::vector<QLabel*> labels{page.descriptionLabel()};
            for (QWidget* row : IntroViewController::arrangedSubviews(page.featureStackView()))
                labels.push_back(static_cast<IntroFeatureView*>(row)->descriptionLabel());
            const auto parts = IntroViewController::arrangedSubviews(page.accessoryActionStackView());
            if (parts.size() == 2)
                for (auto* label : parts[1]->findChildren<QLabel*>())
                    if (label->text() == IntroViewController::warningDescription) labels.push_back(label);
            return labels;
        };
        ASSERT_EQ(secondaryTexts().size(), 4u);  // the page's, the two features', the warning's
        const QColor light = platform::systemcolor::resolve(platform::SystemColor::secondaryLabel);
        for (QLabel* label : secondaryTexts()) EXPECT_EQ(label->palette().color(QPalette::WindowText), light);

        desktop->set(platform::ColorSchemePreference::dark);
        const QColor dark = platform::systemcolor::resolve(platform::SystemColor::secondaryLabel);
        ASSERT_NE(dark, light);
        for (QLabel* label : secondaryTexts())
            EXPECT_EQ(label->palette().color(QPalette::WindowText), dark) << label->text().toStdString();
        const auto parts = IntroViewController::arrangedSubviews(page.accessoryActionStackView());
        auto* triangle = qobject_cast<QLabel*>(parts.at(0));
        ASSERT_NE(triangle, nullptr);
        const double scale = triangle->devicePixelRatioF();
        const QImage darkTriangle = platform::SymbolImage::image(
            "exclamationmark.triangle", QSizeF(28, 28), platform::systemcolor::resolve(platform::SystemColor::systemYellow),
            scale);
        EXPECT_EQ(triangle->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  darkTriangle.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    platform::AppearanceService::setShared(nullptr);
}

TEST_F(IntroPage, BackgroundAndArtworkAreTheProvidersAndOutliveThePage) {
    auto provider = makeProvider();
    provider->backgroundViewController = std::make_shared<QWidget>();
    provider->artworkView = std::make_shared<QLabel>("art");
    {
        IntroViewController page;
        page.resize(800, 500);
        page.setIntroProvider(provider);
        page.show();
        EXPECT_EQ(brenlow::AutoLayout::parentController(provider->backgroundViewController.get()), &page);
        EXPECT_EQ(provider->backgroundViewController->parentWidget(), page.backgroundView());
        EXPECT_EQ(provider->artworkView->parentWidget(), page.sideContentView());
        QApplication::processEvents();
        EXPECT_EQ(provider->artworkView->geometry(), page.sideContentView()->rect());

        // Another provider's write takes the first one's views off the page.
        auto other = makeProvider();
        page.setIntroProvider(other);
        EXPECT_EQ(provider->backgroundViewController->parentWidget(), nullptr);
        EXPECT_EQ(provider->artworkView->parentWidget(), nullptr);
        page.setIntroProvider(provider);
    }
    // The page is gone; what the provider owns is still there, on no page.
    EXPECT_EQ(provider->backgroundViewController->parentWidget(), nullptr);
    EXPECT_EQ(provider->artworkView->parentWidget(), nullptr);
    EXPECT_TRUE(provider->introViewController.isNull());
}

TEST_F(IntroPage, ActionsHashAndCompareTheirTitleAndStyle) {
    IntroProvider::Action a{"Scan", KorvelButtonView::Style::primary, [] {}};
    IntroProvider::Action b{"Scan", KorvelButtonView::Style::primary, {}};
    IntroProvider::Action c{"Scan", KorvelButtonView::Style::standard, {}};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hashValue(), b.hashValue());
    EXPECT_NE(a, c);
}

}  // namespace

namespace {

// Counts the texts a style draws for the widgets it is set on.
class CountingStyle final : public QProxyStyle {
public:
    mutable int texts = 0;
    mutable int frames = 0;  // a frame's shape drawn
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ShapedFrame) ++frames;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {
        ++texts;
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
};

// What a widget draws by itself, over a clear picture.
// At the widget's own scale, as the window's paint draws it.
QImage drawnAlone(QWidget& widget) {
    const double scale = widget.devicePixelRatioF();
    QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

}  // namespace

// The page lies over an animated visual whose frames repaint the texts over the part that moved: each text is
// drawn once and copied at those repaints, and drawn again only when it or what it is drawn with changed.
TEST_F(IntroPage, TextsOverTheVisualAreDrawnOnceAndAgainOnlyWhenTheyChange) {
    CountingStyle style;
    IntroViewController page;
    page.setIntroProvider(makeProvider());
    page.resize(900, 600);
    page.show();
    QApplication::processEvents();
    QLabel* description = page.descriptionLabel();
    description->setStyle(&style);
    description->repaint();
    ASSERT_EQ(style.texts, 1);
    for (int i = 0; i < 5; ++i) description->repaint(QRect(0, 0, 40, 10));  // the visual's frames
    EXPECT_EQ(style.texts, 1);

    QPalette dimmed = description->palette();
    dimmed.setColor(QPalette::WindowText, Qt::darkGreen);
    QFont larger = description->font();
    larger.setPointSizeF(larger.pointSizeF() + 3);
    const struct Change {
        const char* what;
        std::function<void()> apply;
        bool shows;  // whether the change can be seen (the secondary colour is that of every state)
    } changes[] = {
        {"text", [&] { description->setText("Another description."); }, true},
        {"palette", [&] { description->setPalette(dimmed); }, true},
        {"font", [&] { description->setFont(larger); }, true},
        {"size", [&] { description->setFixedWidth(description->width() - 30); }, true},
        {"alignment", [&] { description->setAlignment(Qt::AlignRight | Qt::AlignTop); }, true},
        {"enabled", [&] { description->setEnabled(false); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const QImage before = description->grab().toImage();
        const int drawn = style.texts;
        change.apply();
        QApplication::processEvents();
        description->repaint();
        EXPECT_EQ(style.texts, drawn + 1);
        if (change.shows) {
            EXPECT_NE(description->grab().toImage(), before);
        }
        description->repaint();
        EXPECT_EQ(style.texts, drawn + 1) << "the next repaint copies it";
    }
    description->setStyle(nullptr);
}

// A kept text copies only the part of its picture that is not clear: the visual's frames repaint a short title in a
// wide label over its few words, not over its whole width.
TEST_F(IntroPage, AKeptTextCopiesOnlyWhereItIsDrawn) {
    IntroViewController page;
    page.setIntroProvider(makeProvider());
    page.resize(900, 600);
    page.show();
    QApplication::processEvents();
    auto* title = dynamic_cast<KeptLabel*>(page.titleLabel());
    ASSERT_NE(title, nullptr);
    title->setText("Tool");
    title->repaint();
    const auto copied = title->pixelsCopied();
    title->repaint();
    const auto once = title->pixelsCopied() - copied;
    // Device pixels are counted: a point is scale x scale of them.
    const double scale = title->devicePixelRatioF();
    const QFontMetrics metrics(title->font());
    const auto words = static_cast<std::uint64_t>((metrics.horizontalAdvance("Tool") + 4) * (metrics.height() + 4) * scale * scale);
    EXPECT_GT(once, 0u);
    EXPECT_LE(once, words) << "the words' box, not the label's " << title->width() << " x " << title->height();
    EXPECT_LT(once * 3, static_cast<std::uint64_t>(title->width() * title->height() * scale * scale));
    title->repaint(QRect(title->width() - 40, 0, 40, title->height()));  // beyond the words
    EXPECT_EQ(title->pixelsCopied() - copied, once);
}

// The page's buttons lie over the visual too: a button's shape and title are drawn once for the visual's repaints,
// and again when their look changes (pressed, let go, disabled, another title).
TEST_F(IntroPage, AButtonIsDrawnOnceForItsRepaintsAndAgainWhenItsLookChanges) {
    KorvelButtonView button;
    button.setTitle(QString("Review Items"));
    button.setStyle(KorvelButtonView::Style::primary);
    button.resize(140, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    button.repaint();
    auto* title = dynamic_cast<KeptLabel*>(button.textField());
    ASSERT_NE(title, nullptr);
    const auto shapes = button.drawCount(), texts = title->drawCount();
    EXPECT_GE(shapes, 1u);
    for (int i = 0; i < 5; ++i) button.repaint(QRect(0, 0, 140, 30));  // the visual's frames
    EXPECT_EQ(button.drawCount(), shapes);
    EXPECT_EQ(title->drawCount(), texts);

    const QImage plain = button.grab().toImage();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 15));
    button.repaint();
    EXPECT_EQ(button.drawCount(), shapes + 1);
    EXPECT_NE(button.grab().toImage(), plain) << "pressed, it shows";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 15));
    button.repaint();
    EXPECT_EQ(button.drawCount(), shapes + 2);
    EXPECT_EQ(button.grab().toImage(), plain);
    EXPECT_EQ(title->drawCount(), texts);
    button.setEnabled(false);
    button.repaint();
    EXPECT_EQ(button.drawCount(), shapes + 3);
    EXPECT_EQ(title->drawCount(), texts + 1) << "a disabled title is drawn in its disabled colour";
    button.setTitle(QString("Other"));
    QApplication::processEvents();
    title->repaint();
    EXPECT_EQ(title->drawCount(), texts + 2);
}

// What the kept picture shows is what QLabel draws for the same plain text.
TEST_F(IntroPage, AKeptTextLooksAsTheLabelDrawsIt) {
    IntroViewController page;
    page.setIntroProvider(makeProvider());
    page.resize(900, 600);
    page.show();
    QApplication::processEvents();
    QLabel* label = page.descriptionLabel();
    const QString long_ = QString("Words that wrap onto the next lines of the label ").repeated(6);
    const struct Case {
        const char* name;
        QString text;
        Qt::Alignment alignment;
        bool wrap;
        QSize size;
    } cases[] = {
        {"one_line", "Find what takes room.", Qt::AlignLeft | Qt::AlignTop, false, {300, 24}},
        {"wrapped_and_cut", long_, Qt::AlignLeft | Qt::AlignTop, true, {260, 50}},
        {"centred", "In the middle", Qt::AlignCenter, false, {300, 40}},
        {"right_to_left", QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"), Qt::AlignLeading | Qt::AlignVCenter, true, {200, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label->setText(c.text);
        label->setAlignment(c.alignment);
        label->setWordWrap(c.wrap);
        label->setFixedSize(c.size);
        QLabel plain(&page);  // shown, as the page's own
        plain.setTextFormat(Qt::PlainText);
        plain.setText(c.text);
        plain.setAlignment(c.alignment);
        plain.setWordWrap(c.wrap);
        plain.setFont(label->font());
        plain.setPalette(label->palette());
        plain.setFixedSize(c.size);
        plain.show();
        const QImage kept = drawnAlone(*label);
        EXPECT_EQ(kept, drawnAlone(plain));
        QImage clear(kept.size(), kept.format());
        clear.fill(Qt::transparent);
        EXPECT_NE(kept, clear) << "the text is drawn";
    }
}

// A feature's icon lies over the visual too: it is drawn once for the visual's repaints, as QLabel draws the
// picture (enabled, or in the style's disabled look), and again when its picture or state changes.
TEST_F(IntroPage, AFeaturesIconIsDrawnOnceForItsRepaintsAsTheLabelDrawsIt) {
    QImage icon(48, 40, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(Qt::darkMagenta));
        painter.setPen(QPen(QColor(Qt::darkYellow), 3));
        painter.drawEllipse(QRectF(4, 3, 38, 33));
    }
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        IntroFeatureView row;
        row.titleLabel()->setText("Caches");
        row.setImage(icon);
        row.setEnabled(enabled);
        row.resize(400, 80);
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        auto* image = dynamic_cast<KeptLabel*>(row.imageView());
        ASSERT_NE(image, nullptr);
        image->repaint();
        const auto drawn = image->drawCount();
        EXPECT_EQ(drawn, 1u);
        for (int i = 0; i < 5; ++i) image->repaint();  // the visual's frames
        EXPECT_EQ(image->drawCount(), drawn);
        EXPECT_GT(image->pixelsCopied(), 0u);

        QLabel plain(&row);  // shown, as the row's own
        plain.setPixmap(image->pixmap());
        plain.setAlignment(image->alignment());
        plain.setFixedSize(image->size());
        plain.show();
        const QImage kept = drawnAlone(*image);
        EXPECT_EQ(kept, drawnAlone(plain));
        QImage clear(kept.size(), kept.format());
        clear.fill(Qt::transparent);
        EXPECT_NE(kept, clear) << "the icon is drawn";

        row.setImage(icon.mirrored(true, false));
        image->repaint();
        EXPECT_EQ(image->drawCount(), drawn + 1) << "a new picture is drawn anew";
        EXPECT_NE(drawnAlone(*image), kept);
    }
}

// The column's scroll view has no frame to draw: the visual's frames repaint it without drawing one.
TEST_F(IntroPage, TheTextColumnsScrollViewDrawsNoFrameForTheVisualsRepaints) {
    CountingStyle style;
    IntroViewController page;
    page.setIntroProvider(makeProvider());
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    AnimatingScrollView* scroll = page.textScrollView();
    ASSERT_NE(scroll, nullptr);
    const QImage before = scroll->grab().toImage();
    scroll->setStyle(&style);
    for (int i = 0; i < 3; ++i) scroll->repaint();
    EXPECT_EQ(style.frames, 0);
    scroll->setStyle(nullptr);
    EXPECT_EQ(scroll->grab().toImage(), before);
}

// The line under the description lies over the visual too: it is drawn once for the visual's repaints, as the
// background paints itself, and again for a new colour.
TEST_F(IntroPage, TheSeparatorIsDrawnOnceForTheVisualsRepaintsAsTheBackgroundPaintsIt) {
    IntroViewController page;
    page.setIntroProvider(makeProvider());
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* line = dynamic_cast<IntroSeparatorView*>(page.separatorView());
    ASSERT_NE(line, nullptr);
    line->repaint();
    const auto drawn = line->drawCount();
    EXPECT_GE(drawn, 1u);
    for (int i = 0; i < 5; ++i) line->repaint();  // the visual's frames
    EXPECT_EQ(line->drawCount(), drawn);

    for (const QColor colour : {line->paintedColor(), QColor(Qt::darkRed)}) {
        line->setBackgroundColor(colour);
        line->repaint();
        brenlow::BackgroundView plain(&page);  // shown, as the page's own
        plain.setBackgroundColor(colour);
        plain.setFixedSize(line->size());
        plain.show();
        EXPECT_EQ(drawnAlone(*line), drawnAlone(plain));
    }
    EXPECT_EQ(line->drawCount(), drawn + 1) << "drawn anew for the new colour only";
}

// The artwork (a symbol is rendered from its vector artwork) is drawn once and copied at every repaint.
TEST_F(IntroPage, TheArtworkIsDrawnOnceForItsRepaints) {
    IntroArtworkView artwork(IntroArtworkView::Kind::symbol, "gearshape.fill", "Optimize");
    artwork.show();
    QApplication::processEvents();
    artwork.repaint();
    const auto drawn = artwork.drawCount();
    EXPECT_GE(drawn, 1u);
    const QImage shown = artwork.grab().toImage();
    for (int i = 0; i < 5; ++i) artwork.repaint(QRect(100, 100, 40, 40));
    EXPECT_EQ(artwork.drawCount(), drawn);
    EXPECT_EQ(artwork.grab().toImage(), shown);
    artwork.hide();
    EXPECT_TRUE(artwork.grab().toImage() == shown) << "hidden, it draws anew the same picture";
}

namespace {

// The four tools' intros.
const struct IntroKind {
    const char* name;
    std::function<std::shared_ptr<IntroProvider>()> make;
} kIntros[] = {
    {"clean", [] { return CleanIntroProvider::make([] {}); }},
    {"optimize", [] { return OptimizerIntroProvider::make([] {}); }},
    {"uninstaller", [] { return UninstallerIntroProvider::make([] {}, std::vector<std::filesystem::path>{}); }},
    {"trim", [] { return TrimIntroProvider::make([] {}); }},
};

// The part of `widget` that shows on `page`: its own rectangle cut by each widget it lies in, in page coordinates.
QRect shownRect(const QWidget* widget, const QWidget* page) {
    QRect shown(widget->mapTo(page, QPoint(0, 0)), widget->size());
    for (const QWidget* parent = widget->parentWidget(); parent && parent != page; parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(page, QPoint(0, 0)), parent->size());
    return shown & page->rect();
}

}  // namespace

// In a short window the intro's texts keep the height they need (the column scrolls instead), and each button of
// the column comes into view when it takes the focus.
TEST_F(IntroPage, InAShortWindowNoTextIsCutAndTheButtonsComeIntoViewWithTheFocus) {
    const QSize sizes[] = {{800, 500}, {1024, 600}, MainWindowController::minSize, {720, 360}};
    for (const IntroKind& p : kIntros) {
        for (const QSize size : sizes) {
            SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            IntroViewController page;
            page.setIntroProvider(p.make());
            page.resize(size);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            page.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
            QApplication::processEvents();

            int labels = 0;
            for (QLabel* label : page.textColumn()->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(&page) || label->text().isEmpty() || !label->wordWrap()) continue;
                ++labels;
                // A label held to a number of lines is cut on purpose, at its maximum height.
                const int needed = std::min(label->heightForWidth(label->width()), label->maximumHeight());
                EXPECT_GE(label->height(), needed) << label->text().left(40).toStdString();
            }
            EXPECT_GE(labels, 3) << "the title, the description and a feature";

            std::vector<QWidget*> stops = IntroViewController::arrangedSubviews(page.actionStackView());
            for (QPushButton* button : page.textColumn()->findChildren<QPushButton*>()) stops.push_back(button);
            ASSERT_FALSE(stops.empty());
            // Each stop is reached as by Tab from outside the column.
            const auto focusShowsWhole = [&page](QWidget* widget) {
                if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
                widget->setFocus(Qt::TabFocusReason);
                EXPECT_TRUE(widget->hasFocus());
                return QTest::qWaitFor(
                    [&] { return shownRect(widget, &page) == QRect(widget->mapTo(&page, QPoint(0, 0)), widget->size()); },
                    5000);
            };
            for (QWidget* stop : stops) {
                ASSERT_TRUE(stop->focusPolicy() & Qt::TabFocus);
                EXPECT_TRUE(focusShowsWhole(stop)) << "the focused button shows whole";
            }
            // Back at the first text, the title shows again.
            page.titleLabel()->setFocusPolicy(Qt::TabFocus);
            EXPECT_TRUE(focusShowsWhole(page.titleLabel()));
        }
    }
}

// The page's margins above and below the text column, then the room inside it, give way before it scrolls: a
// scroll bar shows only where the texts themselves do not fit, and then scrolls exactly what is hidden (never the
// column's card margin alone).
TEST_F(IntroPage, AScrollBarShowsOnlyForTextsThatDoNotFit) {
    for (const IntroKind& kind : kIntros) {
        for (const int width : {780, 980}) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(width) + " wide");
            IntroViewController page;
            page.setIntroProvider(kind.make());
            page.resize(width, 900);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            QApplication::processEvents();
            QScrollBar* bar = page.textScrollView()->verticalScrollBar();
            ASSERT_EQ(bar->maximum(), 0);
            // What the column needs with all its room, its card's margins included, and at its tightest.
            const int needed = page.textColumn()->heightForWidth(page.textColumn()->width());
            ASSERT_GT(needed, 200);
            const int tightest = needed - IntroViewController::textColumnGive;
            for (const int height : {needed + 39, needed + 20, needed + 1, needed, tightest + 1, tightest, tightest - 12}) {
                SCOPED_TRACE(std::to_string(height) + " high");
                page.resize(width, height);
                QApplication::processEvents();
                EXPECT_EQ(bar->isVisible(), tightest > height) << "a scroll bar only for texts that do not fit";
                if (tightest <= height) {
                    EXPECT_EQ(bar->maximum(), 0);
                } else {
                    // The bar takes its width from the column, whose texts may wrap into another line.
                    EXPECT_GE(bar->maximum(), tightest - height);
                    EXPECT_EQ(bar->maximum(), page.textColumn()->height() - page.textScrollView()->viewport()->height())
                        << "it scrolls exactly what is hidden";
                    EXPECT_EQ(page.textScrollView()->viewport()->height(), height) << "the page's margins gave way";
                }
            }
        }
    }
}

// From the window's least size up, the text column (and its card, where the intro draws one) keeps clear of the
// page's top, under the toolbar, and of its bottom, and the texts keep room inside it: the room around the
// separator and the card's margin give way before the page's margins go.
TEST_F(IntroPage, TheColumnKeepsClearOfThePagesEdgesFromTheWindowsLeastSize) {
    const QSize least = MainWindowController::minSize - QSize(0, brenlow::ToolbarWindow::titleBarHeight);
    for (const IntroKind& kind : kIntros) {
        for (const QSize size : {least, QSize(780, 500), QSize(980, 560), QSize(1024, 900)}) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            IntroViewController page;
            page.setIntroProvider(kind.make());
            page.resize(size);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            QApplication::processEvents();
            EXPECT_FALSE(page.textScrollView()->verticalScrollBar()->isVisible());
            const QRect column(page.textColumn()->mapTo(&page, QPoint(0, 0)), page.textColumn()->size());
            EXPECT_GE(column.top(), IntroViewController::leastClear);
            EXPECT_LE(column.bottom(), page.height() - 1 - IntroViewController::leastClear);
            const QRect inside = column.adjusted(0, IntroViewController::tightCardMargin, 0, -IntroViewController::tightCardMargin);
            int labels = 0;
            for (QLabel* label : page.textColumn()->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(&page) || label->text().isEmpty()) continue;
                ++labels;
                const QRect whole(label->mapTo(&page, QPoint(0, 0)), label->size());
                EXPECT_EQ(whole & inside, whole) << label->text().left(40).toStdString();
            }
            EXPECT_GE(labels, 3);
        }
    }
}

// At the window's least width (the sidebar folded, or beside it) and narrower, the texts and the artwork beside them
// show whole: the artwork gives way where it does not fit, then the texts narrow down.
TEST_F(IntroPage, AtTheLeastWidthTheTextsAndTheArtworkShowWhole) {
    const int least = MainWindowController::minSize.width();
    for (const IntroKind& kind : kIntros) {
        for (const int width : {least, least - 200, 440, 780, 1000}) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(width) + " wide");
            IntroViewController page;
            page.setIntroProvider(kind.make());
            page.resize(width, MainWindowController::minSize.height());
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            QApplication::processEvents();
            const QRect scroll(page.textScrollView()->mapTo(&page, QPoint(0, 0)), page.textScrollView()->size());
            EXPECT_LE(scroll.right(), page.width() - 1) << "the column lies within the page";
            int labels = 0;
            for (QLabel* label : page.textColumn()->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(&page) || label->text().isEmpty()) continue;
                ++labels;
                const QRect whole(label->mapTo(&page, QPoint(0, 0)), label->size());
                const QRect shown = shownRect(label, &page);
                EXPECT_EQ(shown.left(), whole.left()) << label->text().left(40).toStdString();
                EXPECT_EQ(shown.right(), whole.right()) << label->text().left(40).toStdString();
            }
            EXPECT_GE(labels, 3);
            QWidget* artwork = page.introProvider()->artworkView.get();
            ASSERT_TRUE(artwork);
            if (artwork->isVisibleTo(&page)) {
                // Its drawing, inside the clear band of an intro's artwork.
                const int clear = dynamic_cast<IntroArtworkView*>(artwork) ? IntroArtworkView::clearMargin : 0;
                const QRect drawing = QRect(artwork->mapTo(&page, QPoint(0, 0)), artwork->size()).adjusted(clear, clear, -clear, -clear);
                EXPECT_EQ(shownRect(artwork, &page) & drawing, drawing) << "an artwork shows whole or not at all";
                EXPECT_GE(shownRect(artwork, &page).left(), scroll.right()) << "beside the texts, never over them";
                EXPECT_LE(drawing.right(), page.width() - 1 - clear) << "inside the page's margin";
            }
            if (width >= 780 && !artwork->isHidden()) {  // the uninstaller's grid waits for its icons
                EXPECT_TRUE(artwork->isVisibleTo(&page)) << "the page of a window of the usual size shows its artwork";
            }
        }
    }
}

namespace {

// The wall's icons for a test, in one colour no visual draws (restored afterwards: the icons are kept per process).
class FixtureWallIcons {
public:
    static constexpr QRgb colour = 0xffff00c8u;
    FixtureWallIcons() : kept_(std::exchange(UninstallerIntroProvider::cachedIcons(), std::nullopt)) {
        QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
        icon.fill(colour);
        UninstallerIntroProvider::cachedIcons() = std::vector<QImage>(24, icon);
    }
    ~FixtureWallIcons() { UninstallerIntroProvider::cachedIcons() = std::move(kept_); }

private:
    std::optional<std::vector<QImage>> kept_;
};

}  // namespace

// The uninstaller's wall of icons shows whole beside the texts at every width that shows it: its three columns keep
// the same clear margin on the left and the right (the grid lies inside the page's margin, never cut at one side),
// also where it shows only after the page (the first time, the wall waits for the scan of the icons).
TEST_F(IntroPage, TheIconWallShowsItsColumnsWholeWithEvenMargins) {
    FixtureWallIcons icons;
    const int least = MainWindowController::minSize.width();
    const struct {
        QSize size;
        bool shownLater;
    } cases[] = {{{least, 468}, false}, {{least - 200, 468}, false}, {{780, 560}, false}, {{780, 560}, true},
                 {{900, 560}, false},   {{900, 560}, true},          {{1000, 700}, true}, {{1400, 948}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + (c.shownLater ? ", shown later" : ""));
        IntroViewController page;
        auto provider = UninstallerIntroProvider::make([] {}, std::vector<std::filesystem::path>{});
        page.setIntroProvider(provider);
        AnimatingGridView* grid = provider->animatingGridView();
        page.resize(c.size);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->setupPending() && grid->columns().size() == 3; }, 5000));
        // The stacks show from the grid's next frame on (the window shows the frame before until then).
        const auto pictures = grid->pictureCount();
        if (grid->isVisible()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return grid->pictureCount() > pictures; }, 5000)) << "a frame with the stacks";
        }
        if (c.shownLater) {
            grid->hide();
            QApplication::processEvents();
            page.resize(c.size + QSize(0, 1));  // laid out again while the wall is hidden
            QApplication::processEvents();
            grid->show();
        }
        QApplication::processEvents();
        if (!grid->isVisibleTo(&page)) {
            EXPECT_LT(c.size.width(), 780) << "a page of the usual size shows its wall";
            continue;
        }
        const QRect whole(grid->mapTo(&page, QPoint(0, 0)), grid->size());
        EXPECT_EQ(shownRect(grid, &page), whole) << "the grid shows whole";
        // Across the rows the fade leaves whole, where the icons' own colour is drawn.
        const QImage shot = page.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int left = shot.width(), right = -1;
        for (int y = whole.top() + whole.height() * 3 / 10 + 1; y < whole.top() + whole.height() * 7 / 10; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if ((shot.pixel(x, y) | 0xff000000u) == FixtureWallIcons::colour) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, left) << "the icons are drawn";
        EXPECT_GE(left, whole.left());
        EXPECT_NEAR(left - whole.left(), whole.right() - right, 1) << "the same clear margin on either side";
        EXPECT_LE(whole.right(), page.width() - 1) << "inside the page";
    }
}

// The wall of icons takes the whole room beside the texts at every size of the page (the pages of windows of
// 1024 x 600, 1600 x 1000 and 2560 x 1440, beside the sidebar and under the toolbar): its three columns are spread
// across that room and their icons run through its height, as far as the fade lets them show.
TEST_F(IntroPage, TheIconWallFillsTheRoomBesideTheTexts) {
    FixtureWallIcons icons;
    for (const QSize size : {QSize(824, 548), QSize(1400, 948), QSize(2360, 1388)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        IntroViewController page;
        auto provider = UninstallerIntroProvider::make([] {}, std::vector<std::filesystem::path>{});
        page.setIntroProvider(provider);
        AnimatingGridView* grid = provider->animatingGridView();
        page.resize(size);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->setupPending() && grid->columns().size() == 3; }, 5000));
        const auto pictures = grid->pictureCount();
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->pictureCount() > pictures; }, 5000)) << "a frame with the stacks";
        QApplication::processEvents();
        ASSERT_TRUE(grid->isVisibleTo(&page));
        const QWidget* room = grid->parentWidget();
        EXPECT_EQ(grid->geometry(), room->rect()) << "the grid takes the room beside the texts";
        EXPECT_EQ(page.findChild<AnimatingGridView*>(), grid);
        EXPECT_GE(room->height(), size.height() - 60) << "the room runs down the page";
        const QRect whole(grid->mapTo(&page, QPoint(0, 0)), grid->size());
        const QImage shot = page.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Rows and columns of the grid where the icons' own colour is drawn (the fade leaves the middle whole).
        int top = shot.height(), bottom = -1;
        std::vector<bool> across(static_cast<std::size_t>(whole.width()));
        for (int y = whole.top(); y <= whole.bottom(); ++y)
            for (int x = whole.left(); x <= whole.right(); ++x)
                if ((shot.pixel(x, y) | 0xff000000u) == FixtureWallIcons::colour) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    across[static_cast<std::size_t>(x - whole.left())] = true;
                }
        ASSERT_GE(bottom, top) << "the icons are drawn";
        EXPECT_LE(top - whole.top(), whole.height() * 3 / 10) << "from the fade at the top";
        EXPECT_GE(bottom - whole.top(), whole.height() * 7 / 10) << "to the fade at the bottom";
        for (int third = 0; third < 3; ++third) {
            const auto from = across.begin() + whole.width() * third / 3, to = across.begin() + whole.width() * (third + 1) / 3;
            EXPECT_NE(std::find(from, to, true), to) << "a column of icons in each third of the room";
        }
    }
}
