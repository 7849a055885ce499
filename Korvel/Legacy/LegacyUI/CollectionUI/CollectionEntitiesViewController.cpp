#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionEntitiesViewController.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace {

constexpr double kShowDuration = 0.4;
constexpr double kHideDuration = 0.2;

// The bottom sheet: a raised panel with rounded top corners that holds one content view in its centre.
class BottomSheet final : public QWidget {
public:
    explicit BottomSheet(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 12, 16, 12);
        hide();
    }
    void setContent(QWidget* content) {
        auto* layout = static_cast<QVBoxLayout*>(this->layout());
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        if (content) layout->addWidget(content, 0, Qt::AlignCenter);
        const int contentHeight = content ? std::max(content->height(), content->sizeHint().height()) : 0;
        sheetHeight = contentHeight + 24;
    }
    int sheetHeight = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 12);
        p.setPen(QPen(platform::systemcolor::resolve(platform::SystemColor::separator), 1));
        // A raised surface: a little lighter than the page it covers, in either appearance.
        const QColor page = platform::systemcolor::resolve(platform::SystemColor::windowBackground);
        p.setBrush(platform::Appearance::current().dark ? page.lighter(135) : page.lighter(104));
        p.drawRoundedRect(r, 12, 12);
    }
};

}  // namespace

CollectionEntitiesViewController::CollectionEntitiesViewController(QWidget* parent) : QWidget(parent) {
    sheetProgress_.setOnChange([this] { placeSheet(); });
}

CollectionEntitiesViewController::~CollectionEntitiesViewController() {
    if (provider_ && appeared_) provider_->stopUpdating();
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
    sheet_ = new BottomSheet(this);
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

void CollectionEntitiesViewController::showSheet(QWidget* content) {
    loadViewIfNeeded();
    if (sheetPresented_) return;
    static_cast<BottomSheet*>(sheet_.data())->setContent(content);
    QPointer<CollectionEntitiesViewController> weak = this;
    QMetaObject::invokeMethod(this, [weak] { if (weak) weak->setSheetPresented(true); }, Qt::QueuedConnection);
}

void CollectionEntitiesViewController::hideSheet() {
    QPointer<CollectionEntitiesViewController> weak = this;
    QMetaObject::invokeMethod(this, [weak] { if (weak) weak->setSheetPresented(false); }, Qt::QueuedConnection);
}

void CollectionEntitiesViewController::setSheetPresented(bool show) {
    if (!show && !sheetPresented_) return;
    sheetPresented_ = show;
    const double h = static_cast<BottomSheet*>(sheet_.data())->sheetHeight;
    const auto curve = platform::TimingFunction::easeInEaseOut();
    if (show) {
        sheet_->show();
        sheet_->raise();
        collectionView_->setBottomContentInset(h);
        // Content that ends less than a sheet's height below the visible part is lifted above the sheet.
        const double below = collectionView_->contentHeight() - (collectionView_->scrollOffset() + collectionView_->viewport()->height());
        if (below - h < 0 && collectionView_->contentHeight() > collectionView_->viewport()->height() - h)
            collectionView_->setScrollOffset(collectionView_->scrollOffset() + std::min(h, h - below));
        sheetProgress_.set(1.0, platform::ViewAnimation::timingCurve(curve, kShowDuration));
    } else {
        QPointer<CollectionEntitiesViewController> weak = this;
        sheetProgress_.set(0.0, platform::ViewAnimation::timingCurve(curve, kHideDuration), [weak] {
            if (!weak || weak->sheetPresented_) return;
            weak->sheet_->hide();
            weak->collectionView_->setBottomContentInset(0);
        });
    }
}

void CollectionEntitiesViewController::placeSheet() {
    if (!sheet_) return;
    const int h = static_cast<BottomSheet*>(sheet_.data())->sheetHeight;
    const double progress = sheetProgress_.value();
    sheet_->setGeometry(0, static_cast<int>(height() - h * progress), width(), h);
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
    placeSheet();
}

void CollectionEntitiesViewController::mousePressEvent(QMouseEvent*) {
    // A click on the page background stops here.
}

}  // namespace korvel
