#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <utility>

class QWidget;

// The controllers the scenes make belong to the areas that define them; the table names them only.
namespace korvel {
class CollectionEntitiesViewController;
class DiskBenchmarkViewController;
class GroupedResultsEntriesViewController;
class GroupedResultsListViewController;
class GroupedResultsViewController;
class IntroViewController;
class OnboardingStepViewController;
class OverlayViewController;
class SheetViewController;
class StatisticsViewerViewController;
}  // namespace korvel

/// The scene table of the legacy screens: the one place that knows which controller each scene makes and what a
/// new controller of it receives before it is shown. There is no storyboard file: a scene's controller builds its
/// own widgets in its constructor, and `instantiate` runs the scene's configuration on it.
///
///     auto page = StoryboardScene::instantiate<StoryboardScene::CollectionEntities>(std::move(provider));
///
/// Every call makes a new, independent controller; the caller shows, embeds or presents it. Main thread only.
/// Each scene names its controller class and configures it through the operations that class defines; the
/// class must be complete where a scene is instantiated (include its header there).
namespace korvel::StoryboardScene {

/// The name of the table, as the screens that log or describe scenes use it.
inline constexpr std::string_view storyboardName = "ViewControllers";

/// The benchmark screen of one drive: the disk identifier is stored, then the drive is resolved from it.
struct DiskBenchmark {
    static constexpr std::string_view identifier = "DiskBenchmarkViewController";
    using Controller = DiskBenchmarkViewController;
    template <class C, class Identifier>
    static void configure(C& controller, Identifier&& diskIdentifier) {
        controller.setDiskIdentifier(std::forward<Identifier>(diskIdentifier));
        controller.updateDrive();
    }
};

/// A list page: storing the page provider configures the controller with it, once.
struct CollectionEntities {
    static constexpr std::string_view identifier = "CollectionEntitiesViewController";
    using Controller = CollectionEntitiesViewController;
    template <class C, class Provider>
    static void configure(C& controller, Provider&& provider) {
        controller.setEntitiesProvider(std::forward<Provider>(provider));
    }
};

/// The grouped-results browser: storing the results provider configures the controller with it, once.
struct GroupedResults {
    static constexpr std::string_view identifier = "GroupedResultsViewController";
    using Controller = GroupedResultsViewController;
    template <class C, class Provider>
    static void configure(C& controller, Provider&& provider) {
        controller.setResultsProvider(std::forward<Provider>(provider));
    }
};

/// The group list of the browser; its parent hands it the provider.
struct GroupedResultsList {
    static constexpr std::string_view identifier = "GroupedResultsListViewController";
    using Controller = GroupedResultsListViewController;
    template <class C>
    static void configure(C&) {}
};

/// The entries outline of the browser; its parent hands it the provider.
struct GroupedResultsEntries {
    static constexpr std::string_view identifier = "GroupedResultsEntriesViewController";
    using Controller = GroupedResultsEntriesViewController;
    template <class C>
    static void configure(C&) {}
};

/// The statistics viewer: the provider is stored, then the viewer is configured with it.
struct StatisticsViewer {
    static constexpr std::string_view identifier = "StatisticsViewerViewController";
    using Controller = StatisticsViewerViewController;
    template <class C, class Provider>
    static void configure(C& controller, Provider&& provider) {
        controller.setProvider(provider);
        controller.configure(std::forward<Provider>(provider));
    }
};

/// A feature intro page: the intro provider is stored, then the page is filled from it.
struct Intro {
    static constexpr std::string_view identifier = "IntroViewController";
    using Controller = IntroViewController;
    template <class C, class Provider>
    static void configure(C& controller, Provider&& provider) {
        controller.setIntroProvider(provider);
        controller.setup(std::forward<Provider>(provider));
    }
};

/// A sheet, optionally with the view it shows (see configureSheet).
struct Sheet {
    static constexpr std::string_view identifier = "SheetViewController";
    using Controller = SheetViewController;
    template <class C>
    static void configure(C&) {}
    template <class C>
    static void configure(C& controller, QWidget* contentView);
};

/// An overlay showing one plain-view model.
struct Overlay {
    static constexpr std::string_view identifier = "OverlayViewController";
    using Controller = OverlayViewController;
    template <class C, class Model>
    static void configure(C& controller, Model&& content) {
        controller.setContent(std::forward<Model>(content));
    }
};

/// A legacy onboarding step: the step provider is stored, then the page is filled from it.
struct OnboardingStep {
    static constexpr std::string_view identifier = "OnboardingStepViewController";
    using Controller = OnboardingStepViewController;
    template <class C, class Provider>
    static void configure(C& controller, Provider&& provider) {
        controller.setStepProvider(provider);
        controller.setup(std::forward<Provider>(provider));
    }
};

/// The scene identifiers in table order.
inline constexpr std::array<std::string_view, 10> identifiers = {
    DiskBenchmark::identifier,      CollectionEntities::identifier, GroupedResults::identifier,
    GroupedResultsList::identifier, GroupedResultsEntries::identifier, StatisticsViewer::identifier,
    Intro::identifier,              Sheet::identifier,              Overlay::identifier,
    OnboardingStep::identifier};

/// Makes a new controller of the scene and runs the scene's configuration with `input` (none for the scenes
/// that take none). `Controller` is the scene's class; only tests give another.
template <class Scene, class Controller = typename Scene::Controller, class... Input>
std::unique_ptr<Controller> instantiate(Input&&... input) {
    auto controller = std::make_unique<Controller>();
    Scene::configure(*controller, std::forward<Input>(input)...);
    return controller;
}

/// The configuration of the sheet scene. Without a content view nothing changes. Otherwise the sheet's root
/// view takes the frame of the content view's bounds, the sheet's stack view is emptied, and the content view
/// is added to it in the centre gravity: which is the sheet's own `setup` with that view, so the two can never
/// differ.
template <class C>
void configureSheet(C& sheet, QWidget* contentView) {
    if (contentView == nullptr) {
        return;
    }
    sheet.setup(typename C::Model{contentView});
}

template <class C>
void Sheet::configure(C& controller, QWidget* contentView) {
    configureSheet(controller, contentView);
}

}  // namespace korvel::StoryboardScene
