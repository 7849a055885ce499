/*
 * Checks a set of independent helpers: unique and file-system-friendly names, e-mail matching,
 * timing of repeated work, shared number formatters, a weak object holder and a plain text error.
 * Tables of input and expected output cover the text rules. The timing cases count calls and
 * compare report texts, since measured times vary from run to run.
 */
#include <gtest/gtest.h>

#include "BrenlowFoundation/FileSystem/SharedFormatters.hpp"
#include "BrenlowFoundation/FileSystem/SmallHelpers.hpp"

namespace brenlow {
namespace {

TEST(UniqueNameTest, FirstFreeCounter) {
    // The bare name is tried first and gets no counter when it is free. Here it and 1 are taken,
    // so 2 is next.
    EXPECT_EQ(uniqueName({"Report", "Report 1"}, " ", "Report"), "Report 2");
    EXPECT_EQ(uniqueName({}, " ", "Report"), "Report");
    EXPECT_EQ(uniqueName({"Report 1"}, " ", "Report"), "Report");
    // The first gap is used: 1 and 2 are taken and 3 is free, although 4 exists.
    EXPECT_EQ(uniqueName({"a", "a-1", "a-2", "a-4"}, "-", "a"), "a-3");
}

TEST(FileNameComponentTest, MakesFolderSeparatorsControlCharactersAndALeadingDotHarmless) {
    // Separators and control characters each become one dash, but a dot is replaced only at the
    // very start. The second ".." of "../../etc/passwd" therefore stays, giving
    // "-.-..-etc-passwd".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Radeon Pro 5500M", "Radeon Pro 5500M"},
        {"A/B\\C", "A-B-C"},
        {"../../etc/passwd", "-.-..-etc-passwd"},
        {".hidden", "-hidden"},
        {"tab\tnew\nline\x7f", "tab-new-line-"},
        {"", ""},
        {"Gr\xc3\xa4" "fik", "Gr\xc3\xa4" "fik"},  // UTF-8 stays as it is
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(fileNameComponent(input), expected) << input;
}

TEST(EmailAddressTest, WholeTextMustMatch) {
    const std::string sixtyFour(64, 'a');
    // The part after the last dot takes 2 to 64 letters, so 64 pass and 65 fail. The very long
    // local part must match without exhausting the stack, as a matcher that recurses for each
    // character could.
    const std::vector<std::pair<std::string, bool>> cases{
        {"user@example.org", true},
        {"first.last+tag_1%x-y@sub-domain.example.co", true},
        {"user@host." + sixtyFour, true},
        {"user@host." + sixtyFour + "a", false},
        {"a@b@example.org", false},
        {"user@example.o", false},
        {"user@example", false},
        {"@example.org", false},
        {"user@.org", false},
        {"user@..org", true},  // the pattern wants only one allowed character before the last dot
        {"user@example.org1", false},
        {"us er@example.org", false},
        {"user@exa_mple.org", false},
        {" user@example.org", false},
        {"us\u00e9r@example.org", false},
        {std::string(100000, 'a') + "@example.org", true},
    };
    const auto predicate = emailAddressPredicate();
    for (const auto& [text, valid] : cases) EXPECT_EQ(predicate(text), valid) << text.substr(0, 80);
}

TEST(MeasureTest, RunsSetupAndBodyCountTimes) {
    int setups = 0, bodies = 0;
    const double average = measure(std::nullopt, 1, false, [&] { ++setups; }, [&] { ++bodies; });
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(bodies, 1);
    EXPECT_GE(average, 0.0);
    // Setup must run before each body, not once or all together: the counters are equal on entry
    // only if the two alternate. They carry over from the call above, so five rounds end at 6.
    measure("loop", 5, false, [&] { EXPECT_EQ(setups, bodies); ++setups; }, [&] { ++bodies; });
    EXPECT_EQ(bodies, 6);
}

TEST(MeasureTest, ReportLayout) {
    // A title adds a heading line and indents the rest with tabs. The exponent of 1.5e-05 is
    // rewritten as a power of ten that keeps its leading zero.
    EXPECT_EQ(measureReport("Parse", 10, 1.5e-05),
              "Parse \u25BF\n\tExecution time: 1.5 \u00D7 10^-05s\n\tNumber of tests: 10\n\n");
    EXPECT_EQ(measureReport(std::nullopt, 3, 0.25), "Execution time: 0.25s\nNumber of tests: 3\n\n");
}

TEST(MeasureDeathTest, CountBelowOneStopsTheProgram) {
    // The statement runs in a child process, so its abort does not end the test run. The text is
    // matched against the child's error output.
    EXPECT_DEATH(measure(std::nullopt, 0, false, {}, {}), "Number of tests must be greater than 0");
}

TEST(SmallHelpersTest, OptionalStringPassesNoneThrough) {
    EXPECT_EQ(optionalString(SharedFormatters::wholeNumber(), std::nullopt), std::nullopt);
    EXPECT_EQ(optionalString(SharedFormatters::wholeNumber(), 42.0), "42");
}

TEST(SmallHelpersTest, SharedFormattersAreMadeOnceWithTheirLimits) {
    EXPECT_EQ(&SharedFormatters::percentWhole(), &SharedFormatters::percentWhole());
    EXPECT_EQ(SharedFormatters::wholeNumberUpTo255().number("255"), 255.0);
    // A number over the limit is refused, not cut down to 255.
    EXPECT_EQ(SharedFormatters::wholeNumberUpTo255().number("256"), std::nullopt);
    EXPECT_EQ(SharedFormatters::fractionAsWholePercent().string(0.5), "50");
}

TEST(SmallHelpersTest, WeakContainerDoesNotKeepItsObject) {
    auto object = std::make_shared<int>(7);
    WeakObjectContainer<int> container(object);
    EXPECT_EQ(container.object(), object);
    // Drops the last owner. The container must then report null, not a dangling pointer.
    object.reset();
    EXPECT_EQ(container.object(), nullptr);
}

TEST(SmallHelpersTest, SimpleErrorCarriesItsText) {
    const SimpleError error("went wrong");
    EXPECT_EQ(error.text(), "went wrong");
    EXPECT_EQ(error.errorDescription(), "error(\"went wrong\")");
}

}  // namespace
}  // namespace brenlow
