/*
 * Checks the fixed list of scene identifiers and what instantiating each scene does to its
 * controller. The scenes are templates over the controller type, so the tests pass in small
 * widgets that have just the operations a scene calls and append each call to a shared kind of
 * record. A test then compares the whole record with the expected one, which proves both that the
 * operations ran and that they ran in the right order. The suite creates one QApplication first,
 * because Qt allows no widget without it.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "Korvel/LocalizedText/StoryboardScene.hpp"

namespace korvel {
namespace {

namespace Scene = StoryboardScene;

// Stand-ins with the operations each scene's configuration uses; each records what was called, in order.
struct Recorder {
    // Entries have the form "operation" or "operation:input", in call order. Comparing the whole
    // vector also catches a missing, repeated or extra call.
    std::vector<std::string> calls;
};

struct FakeDiskBenchmark : QWidget, Recorder {
    std::optional<std::string> diskIdentifier;
    // Stores the identifier as well as recording the call, so that updateDrive can show what was
    // in place when it ran.
    void setDiskIdentifier(std::optional<std::string> identifier) {
        calls.push_back("setDiskIdentifier");
        diskIdentifier = std::move(identifier);
    }
    // Writes the current identifier into the record: after "disk4" it gives "updateDrive:disk4".
    // Had the update run before the setter, the entry would read "updateDrive:none".
    void updateDrive() { calls.push_back("updateDrive:" + diskIdentifier.value_or("none")); }
};

struct Provider {
    std::string name;
};

// Serves the five scenes that take a provider. Each setter records its own name, so a scene that
// calls the wrong one is caught although all accept the same type.
struct FakeProviderController : QWidget, Recorder {
    std::shared_ptr<Provider> stored;
    void store(const char* what, std::shared_ptr<Provider> provider) {
        // The name must be read before the move on the next step, which leaves provider empty.
        calls.push_back(std::string(what) + ":" + provider->name);
        stored = std::move(provider);
    }
    void setEntitiesProvider(std::shared_ptr<Provider> p) { store("setEntitiesProvider", std::move(p)); }
    void setResultsProvider(std::shared_ptr<Provider> p) { store("setResultsProvider", std::move(p)); }
    void setProvider(std::shared_ptr<Provider> p) { store("setProvider", std::move(p)); }
    // Records the provider but does not store it, unlike the setters, so stored still shows what
    // the setter received.
    void configure(std::shared_ptr<Provider> p) { calls.push_back("configure:" + p->name); }
    void setIntroProvider(std::shared_ptr<Provider> p) { store("setIntroProvider", std::move(p)); }
    void setStepProvider(std::shared_ptr<Provider> p) { store("setStepProvider", std::move(p)); }
    void setup(std::shared_ptr<Provider> p) { calls.push_back("setup:" + p->name); }
};

struct FakeSheet : QWidget, Recorder {
    // The sheet takes its content wrapped in this nested type, which holds a plain pointer and
    // does not own the view.
    struct Model {
        QWidget* view;
    };
    void setup(Model model) {
        calls.push_back("setup");
        shown = model.view;
    }
    // Stays null until setup runs, so it tells an untouched sheet from one that was given a view.
    QWidget* shown = nullptr;
};

struct OverlayModel {
    std::string identifier;
};

struct FakeOverlay : QWidget, Recorder {
    void setContent(OverlayModel model) { calls.push_back("setContent:" + model.identifier); }
};

// Has no configuring operation at all: a list scene that tried to call one would not compile with
// it.
struct FakeList : QWidget, Recorder {};

class StoryboardSceneTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Another suite in the same process may already have made the application, and Qt permits
        // only one at a time.
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for as long as it lives, so
            // these are static and not locals of a function that returns.
            static int argc = 1;
            static char name[] = "StoryboardSceneTests";
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
};

TEST_F(StoryboardSceneTest, TheTableHoldsTheTenScenesInOrderEachNamedAfterItsController) {
    EXPECT_EQ(Scene::storyboardName, "ViewControllers");
    // The comparison is position by position, so moving a scene in the list fails just like
    // renaming one.
    const std::array<std::string_view, 10> expected = {
        "DiskBenchmarkViewController",         "CollectionEntitiesViewController", "GroupedResultsViewController",
        "GroupedResultsListViewController",    "GroupedResultsEntriesViewController",
        "StatisticsViewerViewController",      "IntroViewController",              "SheetViewController",
        "OverlayViewController",               "OnboardingStepViewController"};
    EXPECT_EQ(Scene::identifiers, expected);
}

TEST_F(StoryboardSceneTest, EachSceneStoresItsInputThenRunsItsConfiguringOperation) {
    auto provider = std::make_shared<Provider>(Provider{"p"});
    struct Case {
        std::string scene;
        std::vector<std::string> calls;
        std::vector<std::string> expected;
    };
    // Each controller here is a temporary, so its record is copied into the case before the
    // controller goes away. Scenes with two steps expect the setter first: StatisticsViewer gives
    // "setProvider:p" and then "configure:p". The list scenes expect an empty record, and a disk
    // benchmark without a disk still runs its update.
    const std::vector<Case> cases = {
        {"DiskBenchmark", Scene::instantiate<Scene::DiskBenchmark, FakeDiskBenchmark>(std::string("disk4"))->calls,
         {"setDiskIdentifier", "updateDrive:disk4"}},
        {"DiskBenchmarkWithoutDisk",
         Scene::instantiate<Scene::DiskBenchmark, FakeDiskBenchmark>(std::optional<std::string>())->calls,
         {"setDiskIdentifier", "updateDrive:none"}},
        {"CollectionEntities", Scene::instantiate<Scene::CollectionEntities, FakeProviderController>(provider)->calls,
         {"setEntitiesProvider:p"}},
        {"GroupedResults", Scene::instantiate<Scene::GroupedResults, FakeProviderController>(provider)->calls,
         {"setResultsProvider:p"}},
        {"GroupedResultsList", Scene::instantiate<Scene::GroupedResultsList, FakeList>()->calls, {}},
        {"GroupedResultsEntries", Scene::instantiate<Scene::GroupedResultsEntries, FakeList>()->calls, {}},
        {"StatisticsViewer", Scene::instantiate<Scene::StatisticsViewer, FakeProviderController>(provider)->calls,
         {"setProvider:p", "configure:p"}},
        {"Intro", Scene::instantiate<Scene::Intro, FakeProviderController>(provider)->calls,
         {"setIntroProvider:p", "setup:p"}},
        {"Overlay", Scene::instantiate<Scene::Overlay, FakeOverlay>(OverlayModel{"loading"})->calls,
         {"setContent:loading"}},
        {"OnboardingStep", Scene::instantiate<Scene::OnboardingStep, FakeProviderController>(provider)->calls,
         {"setStepProvider:p", "setup:p"}},
    };
    // All rows are checked even when one fails, and the scene's name in the message tells which
    // row it was.
    for (const auto& c : cases) EXPECT_EQ(c.calls, c.expected) << c.scene;
}

TEST_F(StoryboardSceneTest, InstantiatingTwiceGivesTwoControllersWithTheirOwnInput) {
    auto first = Scene::instantiate<Scene::CollectionEntities, FakeProviderController>(std::make_shared<Provider>(Provider{"a"}));
    auto second = Scene::instantiate<Scene::CollectionEntities, FakeProviderController>(std::make_shared<Provider>(Provider{"b"}));
    // An assertion and not an expectation: with one shared controller the checks of the two names
    // would mean nothing.
    ASSERT_NE(first.get(), second.get());
    EXPECT_EQ(first->stored->name, "a");
    EXPECT_EQ(second->stored->name, "b");
}

TEST_F(StoryboardSceneTest, ASheetWithoutContentIsLeftUntouched) {
    // Content can be absent in three ways: no argument, a null given to configureSheet later, and
    // a null given at instantiation. None of them may reach setup, or the record would hold an
    // entry.
    auto sheet = Scene::instantiate<Scene::Sheet, FakeSheet>();
    EXPECT_TRUE(sheet->calls.empty());
    Scene::configureSheet(*sheet, nullptr);
    EXPECT_TRUE(sheet->calls.empty());
    // The cast gives the null the same pointer type as a real content view.
    auto withNull = Scene::instantiate<Scene::Sheet, FakeSheet>(static_cast<QWidget*>(nullptr));
    EXPECT_TRUE(withNull->calls.empty());
}

TEST_F(StoryboardSceneTest, ASheetWithContentShowsThatView) {
    // Both views are declared before the sheet and so outlive it. The sheet holds only a plain
    // pointer to them.
    QWidget first;
    QWidget second;
    auto sheet = Scene::instantiate<Scene::Sheet, FakeSheet>(&first);
    EXPECT_EQ(sheet->shown, &first);
    // Configuring again replaces the view and runs setup a second time, which is why the record
    // holds two entries.
    Scene::configureSheet(*sheet, &second);
    EXPECT_EQ(sheet->shown, &second);
    EXPECT_EQ(sheet->calls, (std::vector<std::string>{"setup", "setup"}));
}

}  // namespace
}  // namespace korvel
