/*
 * Checks how widgets are written as JSON and read back, and how the shortcut widget picks its
 * default programs. Most tests encode a kind's fallback widget, change a member of the JSON and
 * decode it again. Damage is handled by level: a broken inner widget becomes the fallback of its
 * kind with one logged warning, a box without a readable kind throws, and a list keeps a box it
 * cannot read and writes it back. LogCapture counts the warnings, so it has to exist before the
 * decoding it watches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KorvelFoundation/Coding/WireFormat.hpp"
#include "KorvelUI/Core/AnyWidget.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "LogCapture.hpp"

namespace korvel {
namespace {

using testing_support::LogCapture;

JSON encode(const std::shared_ptr<BaseWidget>& widget) {
    JSON json;
    to_json(json, AnyWidget{widget});
    return json;
}

// An exception from from_json passes through to the caller, which the test of boxes without a kind
// relies on.
AnyWidget decode(const JSON& json) {
    AnyWidget box;
    from_json(json, box);
    return box;
}

// Runs its tests once for each kind that allCases lists, so a kind added there is covered without
// a change here.
class WidgetKindTest : public testing::TestWithParam<WidgetKind> {};

TEST_P(WidgetKindTest, EncodesWithExactKeysAndReadsBackEqual) {
    auto widget = Widgets::fallback(GetParam());
    // The linked panel is optional and has no key when absent; it is set here so that the full set
    // of five inner keys can be checked.
    widget->setLinkedPanel(UUID::random());
    const JSON json = encode(widget);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json.at("kind"), std::string(rawValue(GetParam())));
    const JSON& inner = json.at("widget");
    for (const char* key : {"id", "kind", "titleSettings", "linkedPanel", "model"}) EXPECT_TRUE(inner.contains(key)) << key;
    EXPECT_EQ(inner.size(), 5u);
    EXPECT_EQ(inner.at("id").get<std::string>(), widgetIDText(widget->id()));
    // No lower-case hexadecimal letter may appear: ids are written in upper case.
    EXPECT_EQ(inner.at("id").get<std::string>().find_first_of("abcdef"), std::string::npos);

    LogCapture log;
    // Goes through text and not straight from the JSON object, so that a value which does not
    // survive writing and parsing is noticed.
    const auto back = decode(wire::parseJSONText(json.dump()));
    EXPECT_TRUE(back.widget->isEqual(*widget, true));
    EXPECT_EQ(log.count("Unable to decode widget"), 0u);
}

TEST_P(WidgetKindTest, AnUnreadableWidgetBecomesItsKindsFallbackWithOneWarning) {
    const std::string kind(rawValue(GetParam()));
    // From a value of the wrong type to an object that has a member but not a readable one: each
    // must end in the same fallback.
    for (const char* widgetJSON : {R"(null)", R"(7)", R"({})", R"({"id":"X"})"}) {
        SCOPED_TRACE(widgetJSON);
        LogCapture log;
        auto json = JSON::object();
        json["kind"] = kind;
        json["widget"] = JSON::parse(widgetJSON);
        const auto first = decode(json);
        EXPECT_EQ(first.widget->kind(), GetParam());
        // The count is taken before the second decode below, which logs a warning of its own.
        EXPECT_EQ(log.count("Unable to decode widget " + kind + ": "), 1u);
        // The false is needed because the fallback gets a new id with each decode, as the next
        // line shows; the round trip above passes true instead.
        EXPECT_TRUE(first.widget->isEqual(*Widgets::fallback(GetParam()), false));
        EXPECT_NE(decode(json).widget->id(), first.widget->id());
    }
}

// The last argument names the tests after the kinds. GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, WidgetKindTest, testing::ValuesIn(allCases<WidgetKind>()),
                         [](const testing::TestParamInfo<WidgetKind>& info) { return std::string(rawValue(info.param)); });

TEST(AnyWidget, ABoxWithoutAReadableKindFails) {
    // No kind, an empty one, one of the wrong type, and no object at all. Without a kind there is
    // no fallback to choose, so these throw where a broken inner widget would not.
    for (const char* text : {R"({"widget":{}})", R"({"kind":"","widget":{}})", R"({"kind":3})", R"([])"}) {
        EXPECT_THROW(decode(JSON::parse(text)), DecodingError) << text;
    }
}

TEST(AnyWidget, AMissingWidgetMemberGivesTheFallback) {
    LogCapture log;
    // A missing member is treated like an unreadable one: fallback and one warning, no exception.
    const auto box = decode(JSON::parse(R"({"kind":"uptime"})"));
    EXPECT_EQ(box.widget->kind(), WidgetKind::uptime);
    EXPECT_EQ(box.widget->statistics(), Widgets::fallback(WidgetKind::uptime)->statistics());
    EXPECT_EQ(log.count("Unable to decode widget uptime"), 1u);
}

TEST(AnyWidget, AnInnerKindThatDisagreesWithTheBoxIsReplacedNotAdopted) {
    auto json = encode(Widgets::fallback(WidgetKind::gpuUsage));
    // The kind stands in the JSON twice. The box's own kind decides: the contradicting widget is
    // given up for a gpuUsage fallback, and encoding that writes gpuUsage inside as well.
    json["widget"]["kind"] = "fanSensor";
    LogCapture log;
    const auto box = decode(json);
    EXPECT_EQ(box.widget->kind(), WidgetKind::gpuUsage);
    EXPECT_EQ(encode(box.widget)["widget"]["kind"], "gpuUsage");
    EXPECT_EQ(log.count("Unable to decode widget gpuUsage"), 1u);
}

TEST(AnyWidget, AWidgetWithoutLinkedPanelWritesNoKey) {
    const auto json = encode(Widgets::fallback(WidgetKind::cpuUsage));
    // The key is left out altogether and not written as null, and reading does not need it.
    EXPECT_FALSE(json["widget"].contains("linkedPanel"));
    EXPECT_FALSE(decode(json).widget->linkedPanel().has_value());
}

// One stored count and the count expected after reading; the name becomes part of the test's name.
struct CountCase {
    const char* name;
    JSON count;
    std::int64_t expected;
};

class ProcessCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(ProcessCountTest, StoredCountsAreBroughtIntoTheEditorsRange) {
    auto json = encode(Widgets::fallback(WidgetKind::processUsage));
    json["widget"]["model"]["count"] = GetParam().count;
    json["widget"]["model"]["kind"] = "ram";
    const auto box = decode(json);
    // The cast is unchecked and holds because the box's kind is processUsage, which stays so even
    // if decoding falls back.
    const auto& model = static_cast<const MonitorWidget<ProcessUsageWidget>&>(*box.widget).model();
    EXPECT_EQ(model.count, GetParam().expected);
    ASSERT_EQ(model.statistics.entries.size(), 1u);
    // The statistics follow from kind and count and are not taken as stored: the kind set to ram
    // gives processRAMUsage, with as many indices as the corrected count.
    const auto& [statistic, indices] = *model.statistics.entries.begin();
    EXPECT_EQ(statistic, WidgetStatistic::processRAMUsage);
    EXPECT_EQ(static_cast<std::int64_t>(indices.size()), GetParam().expected);
}

// The range is 1 to 15: a billion comes down to 15, and both -4 and 0 go up to 1. The null of the
// last case is read as no setting and gives the default of 10.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessCountTest,
                         testing::Values(CountCase{"Three", 3, 3}, CountCase{"Billion", 1'000'000'000, 15},
                                         CountCase{"Negative", -4, 1}, CountCase{"Zero", 0, 1},
                                         CountCase{"Missing", nullptr, 10}),
                         [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST(AnyWidget, NormalisationRebuildsDerivedStatistics) {
    auto ram = encode(Widgets::fallback(WidgetKind::ramUsage));
    // The JSON still holds the statistics written for the earlier context; after reading they must
    // match the new one.
    ram["widget"]["model"]["context"] = "status";
    const auto box = decode(ram);
    EXPECT_EQ(box.widget->statistics(), WidgetStatisticsSet(std::set{WidgetStatistic::memoryPressure}));

    auto shortcuts = encode(Widgets::fallback(WidgetKind::shortcuts));
    // The stored form is a file URL with an escaped space, so reading has to decode it before the
    // old settings program can be recognised.
    shortcuts["widget"]["model"]["urls"] = JSON::array(
        {JSON{{"id", UUID::random()}, {"url", "file:///Applications/System%20Preferences.app/"}}});
    const auto migrated = decode(shortcuts);
    const auto& model = static_cast<const MonitorWidget<ShortcutWidget>&>(*migrated.widget).model();
    // The system's settings program where one is installed; the run's folders hold none: the shortcut goes.
    if (const auto settings = ShortcutWidget::settingsURL(desktopApplicationFolders())) {
        // Asserted because the next line reads the first element.
        ASSERT_EQ(model.urls.size(), 1u);
        EXPECT_EQ(model.urls[0].path, *settings);
    } else {
        EXPECT_TRUE(model.urls.empty());
    }
}

// The default shortcuts name only programs whose desktop entries are there: the first of each role, the first
// settings program, or none (a shortcut to a missing entry shows only a question mark).
TEST(ShortcutDefaults, NameOnlyTheProgramsWhoseEntriesAreThere) {
    namespace fs = std::filesystem;
    // The random part keeps runs at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("korvel-shortcut-defaults-" + UUID::random().uuidString());
    // Makes a folder with a minimal desktop entry for each name and returns its path. An empty
    // list still makes the folder, so a folder without entries can be told from no folder at all.
    const auto entries = [&root](const std::string& folder, std::initializer_list<const char*> names) {
        fs::create_directories(root / folder);
        for (const char* name : names)
            std::ofstream(root / folder / name) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n";
        return root / folder;
    };
    // Without folders there is nothing to find, so the first default is the program's own entry;
    // it leads the expected lists below.
    const auto own = ShortcutWidget::defaultURLs({}).front();
    EXPECT_EQ(ShortcutWidget::defaultURLs({}), std::vector<std::string>{own}) << "no folders: our own entry alone";

    const auto empty = entries("empty", {});
    EXPECT_EQ(ShortcutWidget::defaultURLs({empty}), std::vector<std::string>{own});
    EXPECT_EQ(ShortcutWidget::settingsURL({empty}), std::nullopt);

    const auto xfce = entries("xfce", {"xfce4-taskmanager.desktop", "xfce4-terminal.desktop", "xfce-settings-manager.desktop",
                                       "unrelated.desktop"});
    // The order is fixed by role: own entry, task manager, terminal, settings. The unrelated entry
    // is in the folder but must not be offered.
    EXPECT_EQ(ShortcutWidget::defaultURLs({xfce}),
              (std::vector<std::string>{own, (xfce / "xfce4-taskmanager.desktop").string(),
                                        (xfce / "xfce4-terminal.desktop").string(),
                                        (xfce / "xfce-settings-manager.desktop").string()}));

    // The user's folder comes first for one name; a more common program wins over the order of the folders.
    const auto user = entries("user", {"xfce-settings-manager.desktop"});
    const auto system = entries("system", {"xfce-settings-manager.desktop", "systemsettings.desktop"});
    // systemsettings wins although the user's folder is searched first and holds the xfce manager.
    // In the next line both folders hold the same name, and there the first folder decides.
    EXPECT_EQ(ShortcutWidget::settingsURL({user, system}), (system / "systemsettings.desktop").string());
    EXPECT_EQ(ShortcutWidget::settingsURL({user, xfce}), (user / "xfce-settings-manager.desktop").string());

    // An old shortcut to the settings goes to the settings program installed, or goes when there is none.
    for (const std::optional<std::string>& settings : {std::optional<std::string>(), std::optional(std::string("/s.desktop"))}) {
        ShortcutWidget model;
        model.urls = {{UUID::random(), "/Applications/System Preferences.app"}, {UUID::random(), own}};
        // The settings program is passed in, so the result does not depend on what the machine has
        // installed. The replacement takes the old shortcut's place ahead of own; with no program
        // that entry goes and own remains.
        model.normalize(settings);
        std::vector<std::string> paths;
        for (const auto& option : model.urls) paths.push_back(option.path);
        const std::vector<std::string> expected =
            settings ? std::vector<std::string>{*settings, own} : std::vector<std::string>{own};
        EXPECT_EQ(paths, expected);
    }
    // The checks above are all EXPECT, so a failed one does not stop the test before the folder is
    // removed.
    fs::remove_all(root);
}

TEST(ShortcutOption, WritesItsIdInUpperCaseAndReadsEitherCase) {
    const UUID id = *UUID::fromString("7d3b1f0c-1b2a-4c3d-8e9f-0123456789ab");
    JSON json;
    to_json(json, ShortcutWidget::URLOption{id, "/usr/share/applications/org.gnome.Terminal.desktop"});
    EXPECT_EQ(json["id"], "7D3B1F0C-1B2A-4C3D-8E9F-0123456789AB");
    // Reading has to accept both spellings and give the same id, although writing uses upper case.
    for (const char* stored : {"7d3b1f0c-1b2a-4c3d-8e9f-0123456789ab", "7D3B1F0C-1B2A-4C3D-8E9F-0123456789AB"}) {
        json["id"] = stored;
        ShortcutWidget::URLOption decoded;
        from_json(json, decoded);
        EXPECT_EQ(decoded.id, id) << stored;
    }
}

TEST(WidgetBoxList, AnUnknownBoxIsSkippedAndWrittenBackInItsPlace) {
    // A kind the program does not know, with a member of its own that no model could reproduce; it
    // comes back intact only if the box is kept as it was read.
    const JSON stranger = JSON::parse(R"({"kind":"weather","widget":{"city":"Oslo"}})");
    JSON list = JSON::array({encode(Widgets::fallback(WidgetKind::cpuUsage)), stranger,
                             encode(Widgets::fallback(WidgetKind::fanSensor))});
    LogCapture log;
    const auto decoded = WidgetBoxList::decode(list);
    ASSERT_EQ(decoded.widgets.size(), 2u);
    // The decoded widgets close the gap, so the fan sensor moves from position 2 to 1. The warning
    // below counts in the stored list, where the stranger is box 1.
    EXPECT_EQ(decoded.widgets[1]->kind(), WidgetKind::fanSensor);
    EXPECT_EQ(log.count("Keeping unreadable widget box 1"), 1u);
    const JSON written = decoded.encode();
    ASSERT_EQ(written.size(), 3u);
    // Encoding opens the gap again: the stranger returns unchanged between its old neighbours and
    // not at the end.
    EXPECT_EQ(written[1], stranger);
    EXPECT_EQ(written[0], list[0]);
    EXPECT_EQ(written[2], list[2]);
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

TEST(WidgetModelCoding, OptionalSettingsAreWrittenOnlyWhenTheyDifferFromTheirDefault) {
    auto storage = encode(Widgets::fallback(WidgetKind::storageUsage));
    // A reference into storage, not a copy, so the checks here must come before the model is
    // changed below.
    const JSON& model = storage["widget"]["model"];
    EXPECT_FALSE(model.contains("showVolumes"));
    EXPECT_FALSE(model.contains("compactStyle"));
    EXPECT_TRUE(model.contains("statistics"));
    EXPECT_TRUE(model.contains("context"));

    // A null counts as absent and gives the default, which is on for showVolumes. compactStyle is
    // off by default, so true is a difference and is written again.
    storage["widget"]["model"]["showVolumes"] = nullptr;
    storage["widget"]["model"]["compactStyle"] = true;
    const auto box = decode(storage);
    const auto& read = static_cast<const MonitorWidget<StorageUsageWidget>&>(*box.widget).model();
    EXPECT_TRUE(read.showVolumes);
    EXPECT_TRUE(read.compactStyle);
    EXPECT_EQ(encode(box.widget)["widget"]["model"]["compactStyle"], true);
}

// Works for a model with a static kind, a detailed flag that is on by default, JSON functions and
// equality.
template <class Model>
void expectTheDetailSettingWrittenOnlyWhenOff() {
    SCOPED_TRACE(rawValue(Model::kind));
    Model model;
    JSON detailed;
    to_json(detailed, model);
    EXPECT_FALSE(detailed.contains("detailed"));
    EXPECT_TRUE(detailed.contains("statistics"));
    EXPECT_TRUE(detailed.contains("context"));
    Model read;
    // Starts from off on purpose: with the default in place, a reader that left the flag untouched
    // would pass as well.
    read.detailed = false;
    from_json(detailed, read);
    EXPECT_TRUE(read.detailed) << "an absent setting reads as on";

    model.detailed = false;
    JSON brief;
    to_json(brief, model);
    EXPECT_EQ(brief.at("detailed"), false);
    Model back;
    from_json(brief, back);
    // The whole model is compared, so writing the flag must not disturb the other settings.
    EXPECT_EQ(back, model);
}

TEST(WidgetModelCoding, TheDetailSettingIsWrittenOnlyWhenItIsOff) {
    expectTheDetailSettingWrittenOnlyWhenOff<RAMUsageWidget>();
    expectTheDetailSettingWrittenOnlyWhenOff<NetworkServiceWidget>();
    expectTheDetailSettingWrittenOnlyWhenOff<NetworkInterfaceWidget>();
}

TEST(WidgetModelCoding, AMalformedSettingOrAMissingRequiredOneFailsTheModel) {
    // A text where a flag belongs, a word that is no tracking type, and a required setting that is
    // missing. The null in the last case is a marker for removing the key.
    for (const auto& [kind, key, value] : std::vector<std::tuple<WidgetKind, std::string, JSON>>{
             {WidgetKind::networkService, "detailed", "yes"},
             {WidgetKind::temperatureSensor, "trackingType", "sometimes"},
             {WidgetKind::cpuCores, "showValue", nullptr}}) {
        SCOPED_TRACE(key);
        auto json = encode(Widgets::fallback(kind));
        json["widget"]["model"][key] = value;
        // The assignment above has stored the null, so the key is erased to make it truly absent.
        if (value.is_null()) json["widget"]["model"].erase(key);
        LogCapture log;
        // The widget itself is not looked at; the single warning shows that the model failed as a
        // whole and that the bad setting was not quietly given its default.
        decode(json);
        EXPECT_EQ(log.count("Unable to decode widget " + std::string(rawValue(kind))), 1u);
    }
    const auto cores = encode(Widgets::fallback(WidgetKind::cpuCores));
    // Off is written too, unlike the optional settings above, which is why a missing showValue can
    // be treated as an error.
    EXPECT_EQ(cores["widget"]["model"]["showValue"], false);  // always written
}

}  // namespace
}  // namespace korvel
