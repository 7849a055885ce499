/*
 * Checks the two ways values travel through a widget tree: environment values are looked up from a
 * widget towards its ancestors, while preferences published below are combined for a listener
 * above. Both are addressed by a key type that gives the value's type and default; a preference
 * key also has a reduce step that merges two values.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "Platform/UI/Views/Environment.hpp"
#include "Platform/UI/Views/Preferences.hpp"

namespace platform {
namespace {

struct ThemeKey {
    using Value = QString;
    static Value defaultValue() { return "plain"; }
};

struct WidestKey {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, const Value& next) { value = std::max(value, next); }
};

struct NamesKey {
    using Value = std::vector<QString>;
    static Value defaultValue() { return {}; }
    // Appending makes the result depend on the order of the calls, which a maximum would hide.
    static void reduce(Value& value, const Value& next) { value.insert(value.end(), next.begin(), next.end()); }
};

class ViewTreeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv, so they must live as long as it does;
        // hence static storage.
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(ViewTreeTest, NearestAncestorsValueWinsAndClearingRevealsTheNextOne) {
    QWidget root;
    auto* middle = new QWidget(&root);
    auto* leaf = new QWidget(middle);
    // Has no parent, so it sees none of the tree's values and must be deleted by hand.
    auto* outside = new QWidget;
    EXPECT_EQ(environment::value<ThemeKey>(leaf), "plain");
    environment::set<ThemeKey>(&root, "dark");
    environment::set<ThemeKey>(middle, "bright");
    EXPECT_EQ(environment::value<ThemeKey>(leaf), "bright");
    EXPECT_EQ(environment::value<ThemeKey>(&root), "dark");
    EXPECT_EQ(environment::value<ThemeKey>(outside), "plain");
    environment::clear<ThemeKey>(middle);
    EXPECT_EQ(environment::value<ThemeKey>(leaf), "dark");
    delete outside;
}

TEST_F(ViewTreeTest, ObserversBelowHearOfChanges) {
    QWidget root;
    auto* leaf = new QWidget(&root);
    int heard = 0;
    environment::observe<ThemeKey>(leaf, [&] { ++heard; });
    environment::set<ThemeKey>(&root, "dark");
    // A value set on the observing widget itself counts as well as one set on its ancestor.
    environment::set<ThemeKey>(leaf, "bright");
    EXPECT_EQ(heard, 2);
}

TEST_F(ViewTreeTest, PreferencesCombineInTreeOrderAndReportOnlyChanges) {
    QWidget root;
    auto* a = new QWidget(&root);
    auto* b = new QWidget(&root);
    auto* a1 = new QWidget(a);
    std::vector<double> widest;
    std::vector<std::vector<QString>> names;
    preferences::onChange<WidestKey>(&root, [&](double value) { widest.push_back(value); });
    preferences::onChange<NamesKey>(&root, [&](const std::vector<QString>& value) { names.push_back(value); });

    preferences::publish<WidestKey>(b, 0.0);  // still the default: nothing to report
    EXPECT_TRUE(widest.empty());
    preferences::publish<WidestKey>(b, 40.0);
    preferences::publish<WidestKey>(a1, 30.0);  // smaller: the combined value does not change
    // Replaces the 30 this widget published before: max(50, 40) = 50, so the listener hears 40 and
    // then 50.
    preferences::publish<WidestKey>(a1, 50.0);
    EXPECT_EQ(widest, (std::vector<double>{40, 50}));

    preferences::publish<NamesKey>(b, {"b"});
    // Published last, yet listed first: position in the tree decides, not the time of publishing.
    preferences::publish<NamesKey>(a1, {"a1"});
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.back(), (std::vector<QString>{"a1", "b"}));  // a's subtree comes before b
    preferences::withdraw<NamesKey>(a1);
    EXPECT_EQ(names.back(), (std::vector<QString>{"b"}));
}

}  // namespace
}  // namespace platform
