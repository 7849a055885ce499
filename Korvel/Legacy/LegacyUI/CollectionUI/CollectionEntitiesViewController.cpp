#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"

#include <algorithm>
#include <cmath>

#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/Legacy/LegacyUI/Controllers/FramingControllers.hpp"
#include "Korvel/LocalizedText/StoryboardScene.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace korvel {

namespace {

// The page's insets and scrolling follow a sheet in 0.4 s and out in 0.2 s.
constexpr double kShowDuration = 0.4;
constexpr double kHideDuration = 0.2;

}  // namespace

CollectionEntitiesViewController::CollectionEntitiesViewController(QWidget* parent) : QWidget(parent) {
    // Rows resolve their colours when they are built, so every page builds its sections again when the
    // appearance turns; a page does not have to ask for it.
    platform::onAppearanceChange(this, [this] {
        if (provider_ && loaded_) updateViewsForCurrentState(false);
    });
}

CollectionEntitiesViewController::~CollectionEntitiesViewController() {
    if (provider_ && appeared_) provider_->stopUpdating();
    // A view the sheet no longer shows is ours to let go; the one it shows goes with the sheet.
    if (sheetContent_ && !sheetContent_->parent()) delete sheetContent_.data();
}

void CollectionEntitiesViewController::loadViewIfNeeded() {
    if (loaded_) return;
    loaded_ = true;
    viewDidLoad();
}

void CollectionEntitiesViewController::viewDidLoad() {
    collectionView_ = new CollectionView(this);
    collectionView_->setGeometry(rect());
    dataSource_.setup(*collectionView_, true);
    if (provider_) {
        // A listed entity with a detail page opens it through the window's navigation.
        QPointer<CollectionEntitiesViewController> weak = this;
        std::weak_ptr<CollectionEntitiesProvider> provider = provider_;
        provider_->callbacks.didSelectEntity = [weak, provider](const CollectionListable& entity) {
            auto page = provider.lock();
            if (!weak || !page) return;
            std::unique_ptr<QWidget> detail = page->showDetail(entity);
            if (detail && weak->detailPresenter_) weak->detailPresenter_(std::move(detail));
        };
    }
}

void CollectionEntitiesViewController::setEntitiesProvider(std::shared_ptr<CollectionEntitiesProvider> provider) {
    provider_ = std::move(provider);
    if (provider_) configure(provider_);
}

void CollectionEntitiesViewController::configure(const std::shared_ptr<CollectionEntitiesProvider>& provider) {
    loadViewIfNeeded();
    if (!provider) return;
    provider->collectionViewController = this;
    setWindowTitle(provider->title ? QString::fromStdString(*provider->title) : QString());
    // Where its rows can be chosen the list takes the Tab focus: screen readers hear it by the page's title.
    collectionView_->setAccessibleName(windowTitle());
    switch (provider->selectionStyle) {
        case CollectionEntitiesProvider::SelectionStyle::momentary:
            collectionView_->setSelectable(true);
            collectionView_->setAllowsMultipleSelection(false);
            dataSource_.momentarySelection = true;
            break;
        case CollectionEntitiesProvider::SelectionStyle::single:
            collectionView_->setSelectable(true);
            collectionView_->setAllowsMultipleSelection(false);
            dataSource_.momentarySelection = false;
            break;
        case CollectionEntitiesProvider::SelectionStyle::multiple:
            collectionView_->setSelectable(true);
            collectionView_->setAllowsMultipleSelection(true);
            dataSource_.momentarySelection = false;
            break;
        case CollectionEntitiesProvider::SelectionStyle::none: collectionView_->setSelectable(false); break;
    }
    updateViewsForCurrentState(false);
}

void CollectionEntitiesViewController::updateViewsForCurrentState(bool animate) {
    loadViewIfNeeded();
    std::optional<std::vector<SectionPtr>> sections;
    if (provider_) sections = provider_->sections();
    const bool hasContent = sections && !sections->empty();
    if (sections) dataSource_.apply(*sections, animate);
    QPointer<CollectionEntitiesViewController> weak = this;
    QMetaObject::invokeMethod(
        this,
        [weak, hasContent] {
            if (!weak) return;
            if (hasContent) {
                setOverlayView(weak, nullptr);
                weak->collectionView_->setScrollEnabled(true);
            } else {
                setOverlayView(weak, weak->provider_ ? weak->provider_->emptyView() : nullptr);
                weak->collectionView_->setScrollEnabled(false);
            }
        },
        Qt::QueuedConnection);
}

bool CollectionEntitiesViewController::isSheetPresented() const { return sheet_ && sheet_->isPresented(); }

void CollectionEntitiesViewController::showSheet(QWidget* content) {
    loadViewIfNeeded();
    if (!content) return;  // nothing to show: an empty panel would only cover the page
    if (!sheet_) sheet_ = StoryboardScene::instantiate<StoryboardScene::Sheet>();
    if (sheet_->isPresented()) return;
    QPointer<QWidget> previous = sheetContent_;
    StoryboardScene::configureSheet(*sheet_, content);
    sheetContent_ = content;
    // The view shown before was handed back: it was given to the page, so the page lets it go.
    if (previous && previous != sheetContent_ && !previous->parent()) previous->deleteLater();
    QPointer<CollectionEntitiesViewController> weak = this;
    QMetaObject::invokeMethod(this, [weak] { if (weak) weak->setSheetPresented(true); }, Qt::QueuedConnection);
}

void CollectionEntitiesViewController::hideSheet() {
    QPointer<CollectionEntitiesViewController> weak = this;
    QMetaObject::invokeMethod(this, [weak] { if (weak) weak->setSheetPresented(false); }, Qt::QueuedConnection);
}

void CollectionEntitiesViewController::setSheetPresented(bool show) {
    if (!sheet_) return;
    if (show) {
        sheet_->present(this);  // once: presented already, it stays as it is and the insets are set again
    } else {
        if (!sheet_->isPresented()) return;
        sheet_->dismiss();
    }
    const double h = sheet_->height();
    const double visibleHeight = collectionView_->viewport()->height();
    const double visibleTop = collectionView_->scrollOffset();
    // What the document holds below the visible part (negative when the view reaches past its end).
    const double below = collectionView_->contentHeight() - (visibleTop + visibleHeight);
    const auto curve = platform::TimingFunction::easeInEaseOut();
    if (show) {
        collectionView_->setBottomContentInset(h);
        // Content that ends less than a sheet's height below the visible part is lifted above the sheet.
        if (below - h < 0 && collectionView_->contentHeight() > visibleHeight - h)
            collectionView_->setScrollOffset(visibleTop + std::min(h, h - below), true);
        sheetProgress_.set(1.0, platform::ViewAnimation::timingCurve(curve, kShowDuration));
    } else {
        // The end of the document comes back down to the bottom edge while the sheet leaves.
        if (below < 0) collectionView_->setScrollOffset(visibleTop - std::abs(below), true);
        QPointer<CollectionEntitiesViewController> weak = this;
        sheetProgress_.set(0.0, platform::ViewAnimation::timingCurve(curve, kHideDuration), [weak] {
            // Presented again meanwhile: the sheet stays, and so does the room it needs.
            if (!weak || weak->isSheetPresented()) return;
            weak->collectionView_->setBottomContentInset(0);
        });
    }
}

void CollectionEntitiesViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadViewIfNeeded();
    if (appeared_) return;
    appeared_ = true;
    if (provider_) provider_->startUpdating();
}

void CollectionEntitiesViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!appeared_) return;
    appeared_ = false;
    if (provider_) provider_->stopUpdating();
}

void CollectionEntitiesViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (collectionView_) {
        collectionView_->setGeometry(rect());
        collectionView_->invalidateLayout();
    }
}

void CollectionEntitiesViewController::mousePressEvent(QMouseEvent*) {
    // A click on the page background stops here.
}

}  // namespace korvel
