/*
 * Checks the text helpers behind the feedback forms: counting and cutting by user-perceived
 * character, trimming, and the conditions under which a report or a comment may be sent.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackTextRules.hpp"

#include <gtest/gtest.h>

namespace brenlow {
namespace {

using namespace feedbacktext;

TEST(FeedbackTextRules, CountsAndCutsUserPerceivedCharacters) {
    // A family emoji is seven code points and eleven UTF-16 units, but one character.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString accented = QString::fromUtf8("e\u0301");  // e + combining acute
    EXPECT_EQ(characterCount(family), 1);
    EXPECT_EQ(characterCount(accented + accented), 2);
    EXPECT_EQ(limitCharacters(family + family + "x", 2), family + family);
    EXPECT_EQ(limitCharacters(accented + "abc", 1), accented);
    // Without a second argument the cut falls at 1000 characters: 1500 letters shrink to 1000,
    // while 999 pass unchanged.
    EXPECT_EQ(limitCharacters(QString(1500, u'a')).size(), 1000);
    EXPECT_EQ(limitCharacters(QString(999, u'a')).size(), 999);
    EXPECT_EQ(limitCharacters(QString()), QString());
}

TEST(FeedbackTextRules, ReportFieldsLoseOnlySpacesAndTabs) {
    EXPECT_EQ(trimSpacesAndTabs(" \t crash on start \t"), "crash on start");
    // Line breaks survive in report fields, whereas trimWhitespace below strips them too.
    EXPECT_EQ(trimSpacesAndTabs("steps\n\n"), "steps\n\n");
    EXPECT_EQ(trimSpacesAndTabs("   "), "");
    EXPECT_EQ(trimWhitespace("\n  a comment \n"), "a comment");
}

TEST(FeedbackTextRules, AReportNeedsATitleAndACommentTenCharacters) {
    EXPECT_FALSE(canSubmitReport("  \t ", false, false));
    EXPECT_TRUE(canSubmitReport(" x ", false, false));
    // Either flag alone refuses a report whose title would otherwise pass.
    EXPECT_FALSE(canSubmitReport("x", true, false));
    EXPECT_FALSE(canSubmitReport("x", false, true));
    // The length counts after trimming: this string holds 13 characters, but only the nine digits
    // remain, one short of ten.
    EXPECT_FALSE(canSubmitComment("\n 123456789 \n", false));
    EXPECT_TRUE(canSubmitComment("\n 1234567890 \n", false));
    EXPECT_FALSE(canSubmitComment("1234567890", true));
}

}  // namespace
}  // namespace brenlow
