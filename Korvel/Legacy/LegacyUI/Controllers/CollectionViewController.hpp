#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionDataSourceCoordinator.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"

namespace korvel {

/// A self-contained list screen: the owner hands it the sections to show (or the error that kept them from
/// loading) and two builders for what covers an empty or a failed list. It joins the engine, a data source
/// and the state coordinator; it knows no page provider. GUI thread only.
///
/// The engine is itself the pages' scroll view: `scrollView()` is the collection view, seen as the
/// `AnimatingScrollView` it is (program scrolls animate on the one clock; wheel and scroll bars move at once).
class CollectionViewController : public QWidget {
public:
    struct Model {
        /// Absent: not loaded yet (the last items stay). Present, even empty: the content.
        std::optional<std::vector<SectionPtr>> sections;
        /// Read only while `sections` is absent.
        std::exception_ptr error;
    };

    enum class SelectionStyle { momentary, single, multiple, none };

    struct InteractionState {
        std::optional<std::string> searchString;
        bool isRefreshing = false;
        bool operator==(const InteractionState&) const = default;
    };

    struct Settings {
        SelectionStyle selectionStyle = SelectionStyle::momentary;
        bool showsSearch = false;
        bool showsPlaceholderSectionHeaders = true;
        bool supportsRefreshing = true;
        bool operator==(const Settings&) const = default;
    };

    struct Callbacks {
        /// Kept for the owner; the controller shows no search field itself.
        std::function<void(const std::optional<std::string>&)> didChangeSearchString;
        std::function<QWidget*()> emptyView;
        std::function<QWidget*(std::exception_ptr)> errorView;
    };

    explicit CollectionViewController(QWidget* parent = nullptr);
    ~CollectionViewController() override;

    const Model& model() const { return model_; }
    /// Stores the model; once the view is loaded, shows it at once (never animated).
    void setModel(Model model);
    void updateModel(const std::function<void(Model&)>& change);

    const InteractionState& interactionState() const { return interactionState_; }
    void setInteractionState(InteractionState state) { interactionState_ = std::move(state); }
    /// Stored only: the selection style is applied once, when the view loads.
    const Settings& settings() const { return settings_; }
    void setSettings(Settings settings) { settings_ = std::move(settings); }
    const Callbacks& callbacks() const { return callbacks_; }
    /// Stores the callbacks and hands their empty and error builders to the coordinator.
    void setCallbacks(Callbacks callbacks);
    void updateCallbacks(const std::function<void(Callbacks&)>& change);

    CollectionView* collectionView() const { return collectionView_; }
    AnimatingScrollView* scrollView() const { return collectionView_; }
    CollectionDataSourceCoordinator& dataSourceCoordinator();

    /// Shows the current model: hands present sections to the data source, then moves the coordinator to the
    /// matching state (which puts the empty or error view over the list or takes it away).
    void applyModel();

    bool isViewLoaded() const { return loaded_; }
    /// Loads the view once (also done when it is first shown).
    void loadViewIfNeeded();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewDidLoad();

    Model model_;
    InteractionState interactionState_;
    Settings settings_;
    Callbacks callbacks_;
    QPointer<CollectionView> collectionView_;
    std::unique_ptr<CollectionDataSourceCoordinator> coordinator_;
    bool loaded_ = false;
};

}  // namespace korvel
