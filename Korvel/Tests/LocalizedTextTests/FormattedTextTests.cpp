/*
 * Calls the LocalizedString functions that take arguments and compares the finished English texts.
 * Two sorts of argument behave differently: integers are written with the grouping and minus sign
 * of the installed FormattingBackend, while value arguments appear as their plain description.
 * Most tests run without installing a backend; the InstalledBackend fixture puts in one with
 * unusual symbols and takes it out again, since the backend is shared by the whole process.
 */
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <gtest/gtest.h>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace korvel {
namespace {

namespace L = LocalizedString;

// The call is stored as a function so that it runs inside the test; a finished string would be
// made when the test suite is set up, before any test has begun.
struct FormattedCase {
    std::string name;
    std::function<std::string()> call;
    std::string expected;
};

class FormattedTexts : public testing::TestWithParam<FormattedCase> {};

TEST_P(FormattedTexts, FillTheirArgumentsIntoTheEnglishText) { EXPECT_EQ(GetParam().call(), GetParam().expected); }

// The counts include 0, 1 and -2 because the number is put in as it is and the words around it
// stay the same: 1 gives "Delete 1 items".
INSTANTIATE_TEST_SUITE_P(
    AllNineteen, FormattedTexts,
    testing::Values(
        FormattedCase{"usedOutOf", [] { return L::usedOutOf("3 GB", "8 GB"); }, "3 GB used out of 8 GB"},
        FormattedCase{"cleanGroupCopies", [] { return L::cleanGroupCopies("Photo.jpg", 3); }, "Photo.jpg (3 copies)"},
        FormattedCase{"graphicsInternalDisplay", [] { return L::graphicsInternalDisplay("Retina"); },
                      "Internal Retina Display"},
        FormattedCase{"graphicsExternalDisplay", [] { return L::graphicsExternalDisplay("4K"); }, "External 4K Display"},
        FormattedCase{"diskContainerChildrenSharedWith", [] { return L::diskContainerChildrenSharedWith(4); },
                      "Shared with 4 volumes"},
        FormattedCase{"groupedItems", [] { return L::groupedItems(12); }, "12 items"},
        FormattedCase{"appMenuSaveLogsError", [] { return L::appMenuSaveLogsError("disk full"); },
                      "Unable to save logs: disk full"},
        FormattedCase{"generalActionOpenItem", [] { return L::generalActionOpenItem("Notes"); }, "Open \"Notes\""},
        FormattedCase{"generalConfirmDeleteItemsTitle", [] { return L::generalConfirmDeleteItemsTitle(2); },
                      "Are you sure you want to delete 2 items permanently?"},
        FormattedCase{"generalDeleteItems", [] { return L::generalDeleteItems(1); }, "Delete 1 items"},
        FormattedCase{"generalSizeSelected", [] { return L::generalSizeSelected(5); }, "5 selected"},
        FormattedCase{"cleanViewItems", [] { return L::cleanViewItems(7); }, "Show 7 Items"},
        FormattedCase{"uninstallerViewApps", [] { return L::uninstallerViewApps(9); }, "View 9 Applications"},
        FormattedCase{"cleanGroupBundleCache", [] { return L::cleanGroupBundleCache(QString("Mail")); },
                      "Mail Caches"},
        FormattedCase{"cleanDeleteFailMessage", [] { return L::cleanDeleteFailMessage(0); },
                      "0 items could not be deleted."},
        FormattedCase{"cleanDeleteSuccess", [] { return L::cleanDeleteSuccess(-2); }, "Deleted -2 items"},
        FormattedCase{"agentUninstallErrorReturned", [] { return L::agentUninstallErrorReturned("denied"); },
                      "Helper returned error: denied"},
        FormattedCase{"onboardingDiskAccessWarningMessage",
                      [] { return L::onboardingDiskAccessWarningMessage("Desktop, Documents"); },
                      "Unable to grant permissions for Desktop, Documents.\n\nTo include them later, give your "
                      "user account read access to these folders (Properties, then Permissions, in the file "
                      "manager)."},
        FormattedCase{"storageBenchmarkChooseDirectoryOn", [] { return L::storageBenchmarkChooseDirectoryOn("Data"); },
                      "Choose a directory on Data"}),
    [](const testing::TestParamInfo<FormattedCase>& info) { return info.param.name; });

TEST(FormattedText, ArgumentTextIsInsertedVerbatim) {
    // A placeholder inside an argument is text, never a format of its own.
    EXPECT_EQ(L::generalSizeSelected("%d %@ %%"), "%d %@ %% selected");
    // Empty arguments are allowed and the spaces around them stay, so the result begins and ends
    // with a space.
    EXPECT_EQ(L::usedOutOf("", ""), " used out of ");
}

// The type of an argument decides its text: the integer 5 gives "5" but the double 5.0 gives
// "5.0", and a bool gives "true" rather than "1". The largest unsigned value would turn into -1 if
// it passed through a signed 64-bit integer. None of the numbers is grouped, however long.
TEST(FormattedText, ValueArgumentsShowTheirStandardDescription) {
    struct Case {
        TextArgument argument;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {5, "5 selected"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808 selected"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615 selected"},
        {2.5, "2.5 selected"},
        {5.0, "5.0 selected"},
        {std::numeric_limits<double>::quiet_NaN(), "nan selected"},
        {-std::numeric_limits<double>::infinity(), "-inf selected"},
        {true, "true selected"},
        {QString::fromUtf8("\u00e9t\u00e9"), "\u00e9t\u00e9 selected"},
    };
    for (const auto& c : cases) EXPECT_EQ(L::generalSizeSelected(c.argument), c.expected);
}

// A locale with "." grouping and a typographic minus, as the GUI's backend would give for some locales.
class GroupingBackend final : public platform::FormattingBackend {
public:
    std::string localeIdentifier() const override { return "zz_ZZ"; }
    // The second symbol is the grouping mark and the fourth the minus sign. Both differ from the
    // plain "," and "-", so a text that ignored the installed backend would show.
    NumberSymbols numberSymbols() const override { return {",", ".", "%", "\u2212"}; }
    platform::TemperatureUnit preferredTemperatureUnit() const override { return platform::TemperatureUnit::celsius; }
    // No text tested here holds a date, so an empty string is enough to satisfy the interface.
    std::string formatDate(const CalendarTime&, std::string_view) const override { return {}; }
};

// The installed backend is seen by the whole process. TearDown() runs even after a failed
// expectation, so these symbols don't leak into tests that expect the plain ones.
class InstalledBackend : public testing::Test {
protected:
    void SetUp() override { platform::FormattingBackend::install(std::make_shared<GroupingBackend>()); }
    void TearDown() override { platform::FormattingBackend::install(nullptr); }
};

// Digits are grouped in threes from the right: 1234567 becomes 1.234.567, while 999 is too short
// for a mark. The sign isn't counted as a digit, so -1500 gets one mark and the typographic minus.
// The largest 64-bit value has 19 digits and so takes six marks.
TEST_F(InstalledBackend, IntegersTakeTheLocalesGroupingAndMinusSign) {
    EXPECT_EQ(L::generalDeleteItems(1234567), "Delete 1.234.567 items");
    EXPECT_EQ(L::groupedItems(-1500), "\u22121.500 items");
    EXPECT_EQ(L::cleanGroupCopies("a", 999), "a (999 copies)");
    EXPECT_EQ(L::cleanViewItems(std::numeric_limits<std::int64_t>::max()), "Show 9.223.372.036.854.775.807 Items");
    // A value argument is its description, whatever the locale.
    EXPECT_EQ(L::generalSizeSelected(1234), "1234 selected");
}

// Nothing is installed here, so this shows the default grouping: the same function that gave "."
// above now gives ",", and 1000 is the smallest count that needs a mark.
TEST(FormattedText, ThePlainBackendGroupsWithCommas) { EXPECT_EQ(L::generalDeleteItems(1000), "Delete 1,000 items"); }

}  // namespace
}  // namespace korvel
