/*
 * Checks that text which looks like markup reaches the user letter for letter, in tool tips as
 * well as on labels and alerts. A tool tip is judged by its outcome, turned back into plain text
 * the way Qt would show it, while labels and alerts are judged by the text format left on them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

#include "Platform/UI/Views/PlainText.hpp"

namespace platform {
namespace {

// What a tooltip shows: Qt reads text that looks like markup as rich text, everything else as written.
QString shownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

class PlainToolTipTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PlainToolTipTest, ShowsTheTextAsWritten) {
    const QString text = QString::fromUtf8(GetParam());
    EXPECT_EQ(shownToolTip(plainToolTip(text)), text);
}

// The entity in "a &amp; b" has to survive too: a tip sent as markup without escaping its
// ampersand would read back as "a & b".
INSTANTIATE_TEST_SUITE_P(Texts, PlainToolTipTest,
                         ::testing::Values("Samsung SSD 980", "<font size=7 color=red>x</font>", "Tom & Jerry",
                                           "a &amp; b", "<b>bold</b> and <i>", "/home/u/<script>.desktop"));

TEST(PlainToolTipTest, AnEmptyTextGivesNoToolTip) { EXPECT_TRUE(plainToolTip({}).isEmpty()); }

TEST(PlainTextTest, AnAlertShowsItsTextAndInformativeTextAsWritten) {
    static int argc = 1;
    static char name[] = "plain-text-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    QMessageBox alert;
    alert.setText("<b>disk0</b> failed");
    alert.setInformativeText("<font color=red>/home/u</font>: No space left on device");
    showAsPlainText(alert);
    EXPECT_EQ(alert.textFormat(), Qt::PlainText);
    // The alert's own textFormat() speaks for its main text alone, so the informative label is
    // looked up by the object name Qt gives it.
    auto* informative = alert.findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    QLabel label("<b>name</b>");
    showAsPlainText(label);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace platform
