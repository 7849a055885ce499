/*
 * Checks how the locale settings of an environment become an ordered list of table names to try,
 * and how a folder is searched with such a list. The candidate rules are table-driven: each case
 * pairs an environment with the exact list it must give, order included. The search runs on the
 * fixture folder in the source tree, where of the names tried only "zz" has a table.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Korvel/LocalizedText/LocaleSelection.hpp"

namespace korvel {
namespace {

struct SelectionCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    std::string name;
    // Filled by position: language list, all-categories locale, messages locale, general locale.
    // Swapping two values still compiles but tests another precedence.
    LocaleEnvironment environment;
    std::vector<std::string> candidates;
};

class LocaleCandidates : public testing::TestWithParam<SelectionCase> {};

TEST_P(LocaleCandidates, FollowTheMessageLocaleRules) {
    EXPECT_EQ(translationLocaleCandidates(GetParam().environment), GetParam().candidates);
}

// With "sv:nb_NO" and "de_DE.UTF-8" the list entries come first, then the locale, each regional
// name followed by its bare language: sv, nb_NO, nb, de_DE, de. English stops the list, so
// "fr:en_GB:de" leaves only fr.
INSTANTIATE_TEST_SUITE_P(
    Environments, LocaleCandidates,
    testing::Values(
        SelectionCase{"NothingSet", {}, {}},
        SelectionCase{"LangWithCodeset", {std::nullopt, std::nullopt, std::nullopt, "pt_BR.UTF-8"}, {"pt_BR", "pt"}},
        SelectionCase{"ModifierDropped", {std::nullopt, std::nullopt, std::nullopt, "de_DE.UTF-8@euro"}, {"de_DE", "de"}},
        SelectionCase{"MessagesBeforeLang", {std::nullopt, std::nullopt, "fr_FR.UTF-8", "de_DE.UTF-8"}, {"fr_FR", "fr"}},
        SelectionCase{"AllBeforeMessages", {std::nullopt, "it_IT.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}, {"it_IT", "it"}},
        SelectionCase{"EmptyValuesAreUnset", {"", "", "", "nl_NL"}, {"nl_NL", "nl"}},
        SelectionCase{"LanguageListFirst", {"sv:nb_NO", std::nullopt, std::nullopt, "de_DE.UTF-8"},
                      {"sv", "nb_NO", "nb", "de_DE", "de"}},
        SelectionCase{"LanguageIgnoredUnderC", {"de", "C", std::nullopt, "de_DE.UTF-8"}, {}},
        SelectionCase{"LanguageIgnoredUnderCUtf8", {"de", std::nullopt, std::nullopt, "C.UTF-8"}, {}},
        SelectionCase{"LanguageIgnoredUnderPosix", {"de", std::nullopt, "POSIX", std::nullopt}, {}},
        SelectionCase{"EnglishEndsTheList", {"fr:en_GB:de", std::nullopt, std::nullopt, "de_DE.UTF-8"}, {"fr"}},
        SelectionCase{"EnglishLocale", {std::nullopt, std::nullopt, std::nullopt, "en_US.UTF-8"}, {}},
        SelectionCase{"DuplicatesOnce", {"de_AT:de", std::nullopt, std::nullopt, "de_DE.UTF-8"}, {"de_AT", "de", "de_DE"}},
        SelectionCase{"PathsAreNotNames", {"../../etc/x:fr/..:de", std::nullopt, std::nullopt, "ja_JP.UTF-8"},
                      {"de", "ja_JP", "ja"}},
        SelectionCase{"EmptyListEntriesSkipped", {"::sv::", std::nullopt, std::nullopt, "da_DK"}, {"sv", "da_DK", "da"}}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST(LocaleSelection, TheFirstCandidateWithATableIsChosen) {
    const auto folder = std::filesystem::path(KORVEL_TEST_SOURCE_DIR) / "fixtures" / "Texts";
    EXPECT_EQ(findTranslationTable(folder, {"xx", "zz_ZZ", "zz", "yy"}), folder / "Localizable.zz.json");
    // No match, an empty list and an absent folder all give nullopt, not an exception.
    EXPECT_EQ(findTranslationTable(folder, {"xx", "yy"}), std::nullopt);
    EXPECT_EQ(findTranslationTable(folder, {}), std::nullopt);
    EXPECT_EQ(findTranslationTable(folder / "missing", {"zz"}), std::nullopt);
}

}  // namespace
}  // namespace korvel
