/*
 * Drives the About window through its shared controller and its view, and checks the
 * acknowledgements window and the Markdown conversion behind it. Each test builds its content from
 * the fixture, takes out the part it is about and looks at the widgets that result. The controller
 * and its window last from one test to the next, so a test that shows the window first sets its
 * own content provider, and the tear-down closes the window.
 */
#include "BrenlowProduct/About/AboutView.hpp"

#include <fstream>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "BrenlowProduct/About/AcknowledgementsView.hpp"
#include "BrenlowProduct/About/MarkdownView.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace brenlow {
namespace {

class AboutWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // The shared window may still be open when a test ends early at a failed assertion; closed
    // here, it does not stay on screen for the next one.
    void TearDown() override {
        if (auto* window = AboutWindowController::shared().window()) window->close();
    }

    // A complete set of values, from which tests reset the optional ones. The acknowledgements
    // path is always filled in, but the file exists only after `writeAcknowledgements`.
    AboutContent content() {
        AboutContent result;
        result.bundleName = "Korvel";
        result.shortVersion = "2.0";
        result.build = "123";
        result.creditText = "Made for Linux\nby Brenlow";
        result.legalNotice = "© 2026 Brenlow";
        result.versionFormat = "Version %1 (%2)";
        result.acknowledgementsTitle = "Acknowledgements";
        result.visitWebsiteTitle = "Visit Website";
        result.acknowledgementsPath = QString::fromStdString((folder.path() / "Acknowledgements.md").string());
        // Counts the request instead of opening a browser.
        result.openWebsite = [this] { ++websiteOpened; };
        return result;
    }
    void writeAcknowledgements(const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read at once.
        std::ofstream(folder.path() / "Acknowledgements.md") << text;
    }

    // The fixture is made anew for each test, so a file written by one is not found by another.
    korvel::testsupport::TemporaryFolder folder;
    int websiteOpened = 0;
};

TEST_F(AboutWindowTest, VersionTextNeedsBothTheVersionAndTheBuild) {
    auto c = content();
    EXPECT_EQ(AboutView::versionText(c), "Version 2.0 (123)");
    c.build.reset();
    // One missing part leaves no text at all, not a version with empty brackets.
    EXPECT_EQ(AboutView::versionText(c), std::nullopt);
    AboutView view(c);
    view.show();
    EXPECT_FALSE(view.versionLabel()->isVisible());
    EXPECT_TRUE(view.websiteButton()->isVisible());
    // The buttons keep their places at the trailing end.
    EXPECT_EQ(view.websiteButton()->geometry().right(), view.width() - 21);
}

TEST_F(AboutWindowTest, TheNameTakesItsPlaceButCannotBeSeenAndAMissingNameReadsUnknown) {
    auto c = content();
    AboutView named(c);
    // The title has to keep its height in the layout although its text is fully transparent.
    EXPECT_GT(named.titleLabel()->sizeHint().height(), 40);
    EXPECT_EQ(named.titleLabel()->palette().color(QPalette::WindowText).alpha(), 0);
    c.bundleName.reset();
    AboutView unnamed(c);
    EXPECT_EQ(unnamed.titleLabel()->text(), "Unknown");
}

TEST_F(AboutWindowTest, WithoutAcknowledgementsThereIsNoButton) {
    auto c = content();
    c.acknowledgementsPath.reset();
    AboutView view(c);
    view.show();
    EXPECT_FALSE(view.acknowledgementsButton()->isVisible());
    QTest::mouseClick(view.websiteButton(), Qt::LeftButton);
    EXPECT_EQ(websiteOpened, 1);
}

TEST_F(AboutWindowTest, EachShowingUsesTheSameWindowCentredWithFreshContent) {
    auto& controller = AboutWindowController::shared();
    int built = 0;
    // Called once per showing; `built` counts that, and reaches 2 after the second.
    controller.setContentProvider([&] {
        ++built;
        return content();
    });
    controller.showAbout();
    QWidget* window = controller.window();
    // A QPointer, because the second showing replaces the view and a plain pointer could not tell.
    QPointer<AboutView> first = controller.view();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "About Korvel");
    const QPoint centre = window->screen()->availableGeometry().center();
    EXPECT_LE((window->frameGeometry().center() - centre).manhattanLength(), 2);
    // Moved off centre so that the second showing has something to put right.
    window->move(window->pos() + QPoint(40, 40));

    controller.showAbout();
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(built, 2);
    EXPECT_NE(controller.view(), nullptr);
    EXPECT_TRUE(first.isNull()) << "the first showing's view is gone";
    EXPECT_EQ(controller.view()->parentWidget(), window);
    EXPECT_LE((window->frameGeometry().center() - centre).manhattanLength(), 2);

    // Escape closes it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Sent to a button inside the window, so the key has to find its way up from the focused
    // control.
    QTest::keyClick(controller.view()->acknowledgementsButton(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AboutWindowTest, TheWindowIsTiedToTheWindowItWasAskedFrom) {
    QWidget main;
    main.resize(400, 300);
    main.show();
    main.activateWindow();
    // The About window is tied to the window that is active when it is asked for, so the request
    // has to wait until this one is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto& controller = AboutWindowController::shared();
    // Replaces any provider of an earlier test, whose captured fixture no longer exists.
    controller.setContentProvider([this] { return content(); });
    controller.showAbout();
    QWidget* window = controller.window();
    ASSERT_TRUE(window->isVisible());
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), main.windowHandle());
    // Closed here and not left to the tear-down, which runs only after `main` is destroyed.
    window->close();
}

TEST_F(AboutWindowTest, AcknowledgementsOpenOnceRenderMarkdownAndCentreAgain) {
    // One sample of each kind: a heading, bold text, a raw script element and a link.
    writeAcknowledgements("# Libraries\n\n- **Qt** — LGPL-3.0\n\n<script>alert(1)</script>\n\n[site](https://qt.io)\n");
    AboutView view(content());
    view.show();
    QTest::mouseClick(view.acknowledgementsButton(), Qt::LeftButton);
    QWidget* window = view.acknowledgementsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Acknowledgements");
    auto* acknowledgements = view.acknowledgementsView();
    ASSERT_NE(acknowledgements, nullptr);
    ASSERT_TRUE(acknowledgements->text().has_value());
    const QString shown = acknowledgements->markdownView()->toPlainText();
    EXPECT_TRUE(shown.contains("Libraries"));
    // The asterisks are gone, so the text was rendered and not just shown as it stands in the
    // file.
    EXPECT_TRUE(shown.contains("Qt — LGPL-3.0"));
    // The script's content has to go too, not only its tags, which plain text would not show
    // anyway.
    EXPECT_FALSE(shown.contains("alert")) << shown.toStdString();
    EXPECT_EQ(acknowledgements->height(), AcknowledgementsView::viewHeight);

    window->move(window->pos() + QPoint(50, 30));
    QTest::mouseClick(view.acknowledgementsButton(), Qt::LeftButton);
    // The second click brings back the same window, centred again, and does not open another.
    EXPECT_EQ(view.acknowledgementsWindow(), window);
    const QPoint centre = window->screen()->availableGeometry().center();
    EXPECT_LE((window->frameGeometry().center() - centre).manhattanLength(), 2);
}

TEST_F(AboutWindowTest, AnUnreadableFileLeavesTheAreaEmpty) {
    AboutView view(content());  // no file written
    view.show();
    view.openAcknowledgements();
    auto* acknowledgements = view.acknowledgementsView();
    ASSERT_NE(acknowledgements, nullptr);
    // A file that could not be read gives no text, which `text` keeps apart from an empty one.
    EXPECT_FALSE(acknowledgements->text().has_value());
    EXPECT_TRUE(acknowledgements->markdownView()->toPlainText().isEmpty());
}

TEST(MarkdownTest, RawHtmlAndUnsafeLinksAreLeftOut) {
    // Inline HTML with an event attribute, a link with a script scheme and an ordinary web link,
    // each checked in the HTML that comes back.
    const std::string html = markdownToHtml("a <b onclick=x>b</b> [c](javascript:alert(1)) [d](https://e.org)");
    EXPECT_EQ(html.find("onclick"), std::string::npos) << html;
    EXPECT_EQ(html.find("javascript:"), std::string::npos) << html;
    // The ordinary link has to survive; a converter that dropped every link would pass the checks
    // above.
    EXPECT_NE(html.find("https://e.org"), std::string::npos) << html;
}

}  // namespace
}  // namespace brenlow
