// The process's own table is the fixture's "zz" table: the locale variables and the data folder are set before
// the first lookup, which reads the table once for the process.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/Core/DataFolder.hpp"

namespace korvel {
namespace {

namespace L = LocalizedString;

class TranslatedMembers : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("LANGUAGE", "zz:fr", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", "zz_ZZ.UTF-8", 1);
        platform::setDataFolderOverride(std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures");
    }
    static void TearDownTestSuite() { platform::setDataFolderOverride(std::nullopt); }
};

TEST_F(TranslatedMembers, ComeFromTheUsersLocaleTable) {
    EXPECT_EQ(L::translationFolder(), std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures" / "Texts");
    EXPECT_EQ(L::bundle().locale(), "zz");
    EXPECT_EQ(L::batteryTitle(), "[zz] Battery");
    EXPECT_EQ(L::settingsThemeTitle(), "[zz] Theme 100%");
    EXPECT_EQ(L::usedOutOf("3 GB", "8 GB"), "[zz] of 8 GB, 3 GB used");
    EXPECT_EQ(L::cleanGroupCopies("a.jpg", 2), "[zz] 2 copies of a.jpg");
}

TEST_F(TranslatedMembers, FallBackToEnglishForMissingAndRefusedEntries) {
    EXPECT_EQ(L::coolingFans(), "Fans");                        // not in the table
    EXPECT_EQ(L::coolingTitle(), "Cooling");                    // refused: a placeholder in a static text
    EXPECT_EQ(L::generalSizeSelected("2 GB"), "2 GB selected");  // refused: one placeholder too many
    EXPECT_EQ(L::settingsTitle(), "Settings");                  // only "Settings_title" is translated
}

TEST_F(TranslatedMembers, AStaticTextIsTheSameObjectAtEveryRead) {
    const auto& first = L::batteryTitle();
    EXPECT_EQ(&first, &L::batteryTitle());
    // A later change of locale does not touch a text already read.
    ::setenv("LANGUAGE", "", 1);
    ::setenv("LANG", "C", 1);
    EXPECT_EQ(L::batteryTitle(), "[zz] Battery");
}

}  // namespace
}  // namespace korvel
