#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QtTest/QTest>

#include "BrenlowCore/Layout/AutoLayout.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"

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
    QStringList texts;
    for (auto* label : parts[1]->findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(texts, (QStringList{IntroViewController::warningTitle, IntroViewController::warningDescription}));
    auto* button = parts[1]->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Open Settings");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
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
