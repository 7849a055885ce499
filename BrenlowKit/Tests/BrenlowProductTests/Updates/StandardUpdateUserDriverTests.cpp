/*
 * Drives the real message boxes and progress dialog of the update driver and reads back what a
 * user would see. Each test asks the driver to show something, fetches the live widget through
 * `currentMessage()` or `currentProgress()`, then clicks or replaces it. Answers arrive through
 * callbacks that record into local variables, so both the choice and the number of calls can be
 * checked. The widgets need an application object, which the suite makes before its first fixture.
 */
#include "BrenlowProduct/Updates/StandardUpdateUserDriver.hpp"

#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "TestApplication.hpp"

namespace brenlow {
namespace {

StandardUpdateUserDriver::Texts texts() {
    StandardUpdateUserDriver::Texts t;
    t.updateFoundTitle = "A new version is available";
    t.updateFoundMessage = [](const std::string& version, const std::string& running) {
        return "Version " + version + " is available; you have " + running + ".";
    };
    t.installButton = "Install Update";
    t.laterButton = "Later";
    t.upToDateTitle = "Up to date";
    t.upToDateMessage = [](const std::string& running) { return running + " is the newest."; };
    t.unavailableTitle = "No updates";
    t.unavailableMessage = "Off in this build.";
    t.checkFailedTitle = "Check failed";
    t.downloadingTitle = "Downloading";
    t.cancelButton = "Cancel";
    t.installerOpenedTitle = "Installer opened";
    t.installerOpenedMessage = "Follow it.";
    t.installFailedTitle = "Not installed";
    t.okButton = "OK";
    return t;
}

QPushButton* button(QMessageBox* box, const QString& text) {
    // Matches the whole visible text and gives null when no button has it, so callers assert on
    // the result before they click.
    for (auto* candidate : box->findChildren<QPushButton*>())
        if (candidate->text() == text) return candidate;
    return nullptr;
}

class StandardUpdateUserDriverTest : public ::testing::Test {
protected:
    // Before any fixture member: the loopback server needs the application.
    static void SetUpTestSuite() { testing::ensureApplication(); }
    StandardUpdateUserDriver driver{texts(), [] { return nullptr; }};
    // Filled by position: shown version, build, address, length, signature, and no architecture.
    UpdateItem item{"2.1.0", "412", "https://downloads.example/k.deb", 10, "c2ln", std::nullopt};
};

TEST_F(StandardUpdateUserDriverTest, TheUsersAnswerIsGivenOnceAndAReplacedMessageMeansLater) {
    std::vector<UpdateUserDriver::Choice> answers;
    driver.showUpdateFound(item, "2.0.0", [&](UpdateUserDriver::Choice choice) { answers.push_back(choice); });
    QMessageBox* box = driver.currentMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(), "Version 2.1.0 is available; you have 2.0.0.");
    ASSERT_NE(button(box, "Install Update"), nullptr);
    EXPECT_EQ(box->defaultButton(), button(box, "Install Update"));
    QTest::mouseClick(button(box, "Install Update"), Qt::LeftButton);
    // Lets events queued by the click run before the count is checked; a second answer from the
    // closing box would show up here.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, std::vector<UpdateUserDriver::Choice>{UpdateUserDriver::Choice::install});

    answers.clear();
    driver.showUpdateFound(item, "2.0.0", [&](UpdateUserDriver::Choice choice) { answers.push_back(choice); });
    // Nobody clicks this time: showing another message replaces the open question, and its
    // callback must have had `later` by the time this call returns, since no events are processed
    // in between.
    driver.showUpToDate("2.0.0");
    EXPECT_EQ(answers, std::vector<UpdateUserDriver::Choice>{UpdateUserDriver::Choice::later});
    EXPECT_EQ(driver.currentMessage()->informativeText(), "2.0.0 is the newest.");
}

TEST_F(StandardUpdateUserDriverTest, FailureTextsFromOutsideAreShownAsPlainText) {
    driver.showInstallFailed("<b>not signed</b>");
    ASSERT_NE(driver.currentMessage(), nullptr);
    EXPECT_EQ(driver.currentMessage()->textFormat(), Qt::PlainText);
    // The tags must come back literally; read as rich text, the reason would be styled by whoever
    // wrote it.
    EXPECT_EQ(driver.currentMessage()->informativeText(), "<b>not signed</b>");
    ASSERT_NE(button(driver.currentMessage(), "OK"), nullptr);
    EXPECT_EQ(driver.currentMessage()->defaultButton(), button(driver.currentMessage(), "OK"));
}

TEST_F(StandardUpdateUserDriverTest, OnlyTheCancelButtonCancelsTheDownload) {
    int cancels = 0;
    driver.showDownloadProgress(0, 100, [&] { ++cancels; });
    // Both calls pass a callback that raises the same counter, so a cancel reported through either
    // would be noticed.
    driver.showDownloadProgress(50, 100, [&] { ++cancels; });
    ASSERT_NE(driver.currentProgress(), nullptr);
    // The bar's value is scaled: 50 of 100 is expected as 500, not as 50.
    EXPECT_EQ(driver.currentProgress()->value(), 500);
    driver.dismissDownloadProgress();
    EXPECT_EQ(driver.currentProgress(), nullptr);
    // `QProgressDialog` also emits its cancel signal when it is closed, so taking the dialog away
    // from code must not be counted as the user's cancel.
    EXPECT_EQ(cancels, 0);

    driver.showDownloadProgress(0, 100, [&] { ++cancels; });
    auto* cancel = driver.currentProgress()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace brenlow
