/*
 * Checks how files are picked, validated and read for a feedback report. The tests on choosing and
 * validating work on records built in memory, so their sizes can be anything without a file behind
 * them. The tests on taking a record and reading it use real files in a temporary folder. Reading
 * tests first make the record, then change or remove the file on disk, because the limits and the
 * file kind must be judged again when the bytes are read.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackAttachments.hpp"

#include <fstream>

#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace brenlow {
namespace {

using namespace feedbackattachments;

// Nothing is written to disk: the url is made up. Id, url and filename all follow from the name,
// so calling it twice with one name gives two records of the same file, which the duplicate case
// below relies on.
SelectedFeedbackAttachment file(const std::string& name, std::int64_t size) {
    return {.id = name, .url = "/files/" + name, .filename = name, .sizeBytes = size, .contentType = std::nullopt};
}

// Keeps the order, so a comparison of names also checks the order in which files were accepted.
std::vector<std::string> names(const std::vector<SelectedFeedbackAttachment>& files) {
    std::vector<std::string> result;
    for (const auto& f : files) result.push_back(f.filename);
    return result;
}

// Limits are inclusive and decimal: 10'000'000 bytes pass and 10'000'001 do not. A refused
// candidate does not end the pass, as the two small files after the oversized one are still
// accepted.
TEST(FeedbackAttachmentChoice, JudgesEachCandidateBySizeThenTotalThenCount) {
    struct Case {
        const char* name;
        std::vector<SelectedFeedbackAttachment> chosen;
        std::vector<SelectedFeedbackAttachment> candidates;
        std::vector<std::string> accepted;
        std::optional<AttachmentAlert> alert;
    };
    const AttachmentAlert oneTooLarge{"File Too Large", "Each file must be 10 MB or smaller."};
    const AttachmentAlert tooMany{"Too Many Files", "Attach up to 3 files."};
    const AttachmentAlert overTotal{"Attachments Too Large", "Attached files must be 20 MB total or less."};
    // Two worked rows: with two files chosen and three offered, "c" fills the third place and the
    // other two raise the count alert. With 9 MB + 9 MB chosen, a third 9 MB would make 27 MB,
    // over the 20 MB total, although each file passes alone.
    const std::vector<Case> cases = {
        {"exactly the per-file limit passes", {}, {file("a", 10'000'000)}, {"a"}, std::nullopt},
        {"one byte over is oversized", {}, {file("a", 10'000'001)}, {}, oneTooLarge},
        {"two oversized say files", {}, {file("a", 10'000'001), file("b", 11'000'000)}, {},
         AttachmentAlert{"Files Too Large", "Each file must be 10 MB or smaller."}},
        {"two chosen, three more: the first fits", {file("a", 1), file("b", 1)},
         {file("c", 1), file("d", 1), file("e", 1)}, {"c"}, tooMany},
        {"the third 9 MB file breaks the total", {file("a", 9'000'000), file("b", 9'000'000)},
         {file("c", 9'000'000)}, {}, overTotal},
        {"oversized wins over the others and the small ones stay", {},
         {file("big", 10'000'001), file("s1", 5), file("s2", 5)}, {"s1", "s2"}, oneTooLarge},
        {"a file already chosen is skipped without an alert", {file("a", 1)}, {file("a", 1)}, {}, std::nullopt},
        {"a size that could not be read passes", {}, {file("zero", 0)}, {"zero"}, std::nullopt},
        {"the total is judged before the count", {file("a", 9'000'000), file("b", 9'000'000), file("c", 1)},
         {file("d", 5'000'000)}, {}, overTotal},
    };
    for (const auto& c : cases) {
        const auto choice = chooseAttachments(c.chosen, c.candidates);
        EXPECT_EQ(names(choice.accepted), c.accepted) << c.name;
        EXPECT_EQ(choice.alert, c.alert) << c.name;
    }
}

// The last argument is how many picked entries were not regular files. They raise an alert of
// their own without holding back the good candidate beside them.
TEST(FeedbackAttachmentChoice, NamesFilesThatAreNotRegularOnlyWhenNothingElseWentWrong) {
    auto alone = chooseAttachments({}, {file("a", 1)}, 1);
    EXPECT_EQ(names(alone.accepted), std::vector<std::string>{"a"});
    ASSERT_TRUE(alone.alert);
    EXPECT_EQ(alone.alert->title, "File Not Supported");
    EXPECT_EQ(alone.alert->message, "Only regular files can be attached.");
    // Three files are already chosen, so "d" breaks the count, and that alert takes precedence
    // over the two unsupported entries.
    auto withCount = chooseAttachments({file("a", 1), file("b", 1), file("c", 1)}, {file("d", 1)}, 2);
    ASSERT_TRUE(withCount.alert);
    EXPECT_EQ(withCount.alert->title, "Too Many Files");
}

// Validation gives one message, for the first rule broken. Four files with one of 99 MB report the
// count, not the size. 10'000'000 + 10'000'000 + 1 is one byte over the total while each file is
// within its own limit. With the flag false, even an oversized file gives no message.
TEST(FeedbackAttachmentValidation, AppliesOnlyToProblemReportsInRuleOrder) {
    struct Case {
        bool bug;
        std::vector<SelectedFeedbackAttachment> chosen;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases = {
        {true, {}, std::nullopt},
        {true, {file("a", 1), file("b", 1), file("c", 1)}, std::nullopt},
        {true, {file("a", 1), file("b", 1), file("c", 1), file("d", 99'000'000)}, "Attach up to 3 files."},
        {true, {file("a", 10'000'001)}, "Files must be 10 MB or smaller."},
        {true, {file("a", 10'000'000), file("b", 10'000'000), file("c", 1)},
         "Attachments must be 20 MB total or less."},
        {false, {file("a", 10'000'001)}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(attachmentValidationMessage(c.bug, c.chosen), c.message);
    EXPECT_EQ(totalAttachmentBytes({}), 0);
}

TEST(FeedbackAttachmentRecord, TakesRegularFilesWithTheirSizeAndType) {
    korvel::testsupport::TemporaryFolder folder("feedback-attachments");
    const auto log = folder.write("crash.log", "twelve bytes");
    const auto plain = folder.write("README", "x");
    const auto png = folder.write("shot.png", "");
    const auto record = makeSelectedAttachment(log);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->filename, "crash.log");
    EXPECT_EQ(record->sizeBytes, 12);
    EXPECT_EQ(record->contentType, "text/x-log");
    EXPECT_EQ(record->url, log);
    EXPECT_FALSE(record->id.empty());
    // The same path gives a new id on each call, so an id identifies one record and not the file.
    EXPECT_NE(makeSelectedAttachment(log)->id, record->id);
    // A name without an extension gives no content type, and the empty png below still gets one,
    // so the type does not depend on the content.
    EXPECT_EQ(makeSelectedAttachment(plain)->contentType, std::nullopt);
    EXPECT_EQ(makeSelectedAttachment(png)->contentType, "image/png");

    const auto fifo = folder / "pipe";
    // No process writes to this pipe, so a blocking open for reading would hang the test here
    // instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(makeSelectedAttachment(fifo), std::nullopt);
    EXPECT_EQ(makeSelectedAttachment(folder.path()), std::nullopt);
    EXPECT_EQ(makeSelectedAttachment(folder / "missing.txt"), std::nullopt);
    // A character device exists and can be read without end, so the kind of file has to be
    // checked, not just its presence.
    EXPECT_EQ(makeSelectedAttachment("/dev/zero"), std::nullopt);
}

class FeedbackAttachmentReading : public ::testing::Test {
protected:
    // Takes the record while the file still holds this content, so a test can change the file
    // afterwards and leave the record stale. The dereference requires that the record could be
    // made, which holds for a regular file just written.
    SelectedFeedbackAttachment chosen(const std::string& name, const std::string& content) {
        const auto path = folder.write(name, content);
        return *makeSelectedAttachment(path);
    }
    // Returns the text of the read error so that tests can compare it directly. The fallback text
    // makes a missing exception show up as a mismatch, and exceptions of other types pass through
    // and fail the test.
    std::string failure(const std::vector<SelectedFeedbackAttachment>& files) {
        try {
            readAttachments(files);
        } catch (const AttachmentReadError& error) {
            return error.what();
        }
        return "no error";
    }
    // GoogleTest builds a new fixture object for each test, so each one starts with its own folder
    // and the file names cannot clash between tests.
    korvel::testsupport::TemporaryFolder folder{"feedback-reading"};
};

TEST_F(FeedbackAttachmentReading, ReadsTheChosenFilesInOrder) {
    const auto loaded = readAttachments({chosen("a.txt", "alpha"), chosen("empty", "")});
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0], (LoadedAttachment{"a.txt", "text/plain", QByteArray("alpha")}));
    EXPECT_EQ(loaded[1], (LoadedAttachment{"empty", std::nullopt, QByteArray()}));
}

TEST_F(FeedbackAttachmentReading, RefusesAFileReplacedByAPipeWithoutWaitingForAWriter) {
    auto file = chosen("note.txt", "text");
    // The path has to be free first, because mkfifo fails when the name already exists.
    std::filesystem::remove(file.url);
    ASSERT_EQ(::mkfifo(file.url.c_str(), 0600), 0);
    // Without a non-blocking open this would wait for a writer forever.
    EXPECT_EQ(failure({file}), "\u201Cnote.txt\u201D is no longer a regular file.");
}

TEST_F(FeedbackAttachmentReading, RefusesAFileThatGrewPastTheLimitSinceItWasChosen) {
    auto file = chosen("grown.bin", "small");
    // The record still says 5 bytes, so only a check against the file itself can refuse it.
    // Growing the file to exactly 10'000'000 bytes below is accepted again with the same record.
    std::filesystem::resize_file(file.url, 10'000'001);
    EXPECT_EQ(failure({file}), "Files must be 10 MB or smaller.");
    std::filesystem::resize_file(file.url, 10'000'000);
    EXPECT_EQ(readAttachments({file}).front().data.size(), 10'000'000);
}

TEST_F(FeedbackAttachmentReading, RefusesWhenTheFilesTogetherGrewPastTheTotal) {
    // All three records hold size 0. The files then grow to 9'000'000 + 9'000'000 + 2'000'001 =
    // 20'000'001 bytes, each below its own limit, so the total has to be added up from the sizes
    // found while reading.
    auto a = chosen("a.bin", ""), b = chosen("b.bin", ""), c = chosen("c.bin", "");
    std::filesystem::resize_file(a.url, 9'000'000);
    std::filesystem::resize_file(b.url, 9'000'000);
    std::filesystem::resize_file(c.url, 2'000'001);
    EXPECT_EQ(failure({a, b, c}), "Attachments must be 20 MB total or less.");
}

TEST_F(FeedbackAttachmentReading, ADeletedFileFailsWithTheSystemsReason) {
    auto gone = chosen("gone.txt", "x");
    auto later = chosen("later.txt", "y");
    std::filesystem::remove(gone.url);
    // One unreadable file fails the whole call, even though the second could be read, and the
    // message names the file that failed.
    EXPECT_EQ(failure({gone, later}), "\u201Cgone.txt\u201D could not be read: No such file or directory.");
}

}  // namespace
}  // namespace brenlow
