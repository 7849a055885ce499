#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewDataSource.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace korvel {

class SheetViewController;

/// Shows one page provider: binds it, feeds its sections to the data source, covers the page with the
/// provider's empty view when there is nothing to show (and stops scrolling meanwhile), starts and stops the
/// provider as the page is shown and hidden, and slides a bottom sheet over the page. Selecting an entity the
/// page lists through the base class opens its detail page through the detail presenter (the navigation of
/// the window that shows the page). The page builds its sections again when the appearance turns. GUI thread only.
class CollectionEntitiesViewController : public QWidget {
public:
    using DetailPresenter = std::function<void(std::unique_ptr<QWidget>)>;

    explicit CollectionEntitiesViewController(QWidget* parent = nullptr);
    ~CollectionEntitiesViewController() override;

    const std::shared_ptr<CollectionEntitiesProvider>& entitiesProvider() const { return provider_; }
    /// Storing a provider binds it (configure); storing none only forgets it.
    void setEntitiesProvider(std::shared_ptr<CollectionEntitiesProvider> provider);
    void configure(const std::shared_ptr<CollectionEntitiesProvider>& provider);
    /// Redraws from the provider; the overlay and scroll switch follow on the next turn of the main loop.
    void updateViewsForCurrentState(bool animate);

    void setDetailPresenter(DetailPresenter presenter) { detailPresenter_ = std::move(presenter); }

    /// Shows `content` in the page's sheet, raised on the next turn of the main loop; nothing while the sheet
    /// is presented. The page keeps the views it was given and lets one go when another replaces it.
    void showSheet(QWidget* content);
    /// Lowers the sheet on the next turn of the main loop.
    void hideSheet();
    bool isSheetPresented() const;
    /// The page's sheet, made on first use and kept (none before).
    SheetViewController* sheet() const { return sheet_.get(); }

    CollectionView* collectionView() const { return collectionView_; }
    CollectionViewDataSource& collectionViewDataSource() { return dataSource_; }
    bool isViewLoaded() const { return loaded_; }
    void loadViewIfNeeded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void viewDidLoad();
    void setSheetPresented(bool show);

    std::shared_ptr<CollectionEntitiesProvider> provider_;
    CollectionViewDataSource dataSource_;
    QPointer<CollectionView> collectionView_;
    std::unique_ptr<SheetViewController> sheet_;
    QPointer<QWidget> sheetContent_;
    DetailPresenter detailPresenter_;
    // Times the page's part of a sheet's coming and going (the sheet itself moves with its own animator).
    platform::AnimatedValue<double> sheetProgress_{0.0};
    bool loaded_ = false;
    bool appeared_ = false;
};

}  // namespace korvel
