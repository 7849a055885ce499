#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"

#include <QApplication>
#include <QEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QThread>

#include <cmath>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

using platform::SystemColor;

namespace {

// The header that measures: one per program, never on screen, gone with the application.
LargeEntityHeaderViewItem* measuringHeader() {
    static QPointer<LargeEntityHeaderViewItem> header;
    if (!header) {
        header = new LargeEntityHeaderViewItem;
        header->setAttribute(Qt::WA_DontShowOnScreen);
        header->setAccessibleName(QStringLiteral("measuring header"));
        // Shown (though never on screen), so that its views take part in its layout as they do in a shown header.
        header->show();
        qAddPostRoutine([] { delete header.data(); });
    }
    return header;
}

}  // namespace

void LargeEntityHeaderViewItem::prepareMeasuring() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread()) return;
    measuringHeader();
}

std::optional<double> LargeEntityHeaderViewItem::heightFor(const Model& model, double width) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread() || !std::isfinite(width)) return std::nullopt;
    LargeEntityHeaderViewItem* header = measuringHeader();
    const int whole = static_cast<int>(std::clamp(std::floor(width), 1.0, 100000.0));
    // A page is laid out again at each update of its figures, mostly with its header as it was: the answer for
    // the model and width measured last stands until the header's fonts or style change (its setup scales the
    // picture again and sets up the accessories, about half a millisecond at each of the dashboard's ticks).
    if (header->lastMeasure_ && header->lastMeasure_->width == whole && header->model_ && *header->model_ == model)
        return header->lastMeasure_->height;
    header->setup(model);
    if (header->width() != whole) header->resize(whole, std::max(1, header->height()));
    header->placeAccessories();
    const int height = header->contentHeight();
    header->lastMeasure_ = Measure{whole, height};
    return height;
}

void LargeEntityHeaderViewItem::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        lastMeasure_.reset();
        break;
    default:
        break;
    }
    CollectionViewItem::changeEvent(event);
}

int LargeEntityHeaderViewItem::contentHeight() const {
    // The row's own margins hold the room above and below; the text column's stretches ask for nothing.
    return rowLayout_->sizeHint().height();
}

LargeEntityHeaderViewItem::LargeEntityHeaderViewItem() {
    auto* layout = rowLayout_ = new QHBoxLayout(this);
    layout->setContentsMargins(0, verticalMargin, 0, verticalMargin);
    layout->setSpacing(20);
    imageView_ = new QLabel(this);
    imageView_->setFixedSize(84, 84);
    imageView_->setAlignment(Qt::AlignCenter);
    layout->addWidget(imageView_, 0, Qt::AlignVCenter);
    auto* column = textColumn_ = new QVBoxLayout;
    column->setSpacing(2);
    column->addStretch();
    titleLabel_ = items::makeLabel(this, 20, QFont::Bold);
    subtitleLabel_ = items::makeLabel(this, 12, QFont::Medium, SystemColor::secondaryLabel);
    detailLabel_ = items::makeLabel(this, 11, QFont::Normal, SystemColor::tertiaryLabel);
    // A text wider than the room beside the picture (a long system name in a narrow window) ends in an ellipsis,
    // whole in its tooltip, rather than being cut at the header's edge.
    for (QLabel* label : {titleLabel_, subtitleLabel_, detailLabel_}) items::makeElidable(label);
    column->addWidget(titleLabel_);
    column->addWidget(subtitleLabel_);
    column->addWidget(detailLabel_);
    auto* sizeRow = sizeRow_ = new QHBoxLayout;
    sizeRow->setSpacing(8);
    sizeBox_ = new brenlow::BackgroundView(this);
    items::setDynamicBackground(*sizeBox_, platform::DynamicColor(SystemColor::quaternarySystemFill));
    sizeBox_->setCornerRadius(5);
    sizeBox_->setRoundedCorners(platform::allCorners);
    auto* boxLayout = new QHBoxLayout(sizeBox_);
    boxLayout->setContentsMargins(7, 2, 7, 2);
    sizeLabel_ = items::makeLabel(sizeBox_, 11, QFont::DemiBold);
    boxLayout->addWidget(sizeLabel_);
    sizeDetailLabel_ = items::makeLabel(this, 11, QFont::Normal, SystemColor::secondaryLabel);
    sizeRow->addWidget(sizeBox_);
    sizeRow->addWidget(sizeDetailLabel_);
    sizeRow->addStretch();
    column->addSpacing(4);
    column->addLayout(sizeRow);
    column->addStretch();
    layout->addLayout(column, 1);
    accessoryStack_ = new GravityStack(Qt::Horizontal, 12, this);
    layout->addWidget(accessoryStack_, 0, Qt::AlignVCenter);
}

void LargeEntityHeaderViewItem::setup(const Model& model) {
    items::setElidedText(titleLabel_, model.title.value_or(QString()));
    for (const auto& [label, text] : {std::pair{subtitleLabel_, &model.subtitle}, std::pair{detailLabel_, &model.detail}}) {
        items::setElidedText(label, text->value_or(QString()));
        label->setHidden(!*text || (*text)->isEmpty());
    }
    items::showImage(imageView_, model.image);
    sizeBox_->setHidden(!model.sizeTitle);
    if (model.sizeTitle) sizeLabel_->setText(*model.sizeTitle);
    sizeDetailLabel_->setHidden(!model.sizeDetailTitle);
    if (model.sizeDetailTitle) sizeDetailLabel_->setText(*model.sizeDetailTitle);

    // Accessory views: rebuilt only when their identifiers change.
    std::vector<QString> wanted;
    for (const auto& accessory : model.accessoryViews)
        wanted.push_back(accessory ? QString::fromStdString(accessory->identifier) : QString());
    std::vector<QString> current;
    for (QWidget* view : accessoryStack_->arrangedSubviews())
        if (!view->objectName().isEmpty()) current.push_back(view->objectName());
    const bool rebuilt = wanted != current;
    if (rebuilt) {
        accessoryStack_->removeAllSubviews();
        for (const auto& accessory : model.accessoryViews) {
            if (!accessory) continue;
            QWidget* view = accessory->makeView();
            view->setObjectName(QString::fromStdString(accessory->identifier));
            accessoryStack_->addView(view, GravityStack::Gravity::center);
        }
    }
    // Views are set up when the model changed, and also when they were just made: a fresh view has shown
    // nothing yet, whatever the stored model says.
    if (rebuilt || !model_ || !(*model_ == model)) {
        const auto views = accessoryStack_->arrangedSubviews();
        for (std::size_t i = 0; i < views.size() && i < model.accessoryViews.size(); ++i) {
            const auto& accessory = model.accessoryViews[i];
            if (accessory && accessory->viewConfigurator) accessory->viewConfigurator(*views[i], *accessory);
        }
    }
    model_ = model;
    placeAccessories();
}

void LargeEntityHeaderViewItem::resizeEvent(QResizeEvent* event) {
    CollectionViewItem::resizeEvent(event);
    placeAccessories();
}

void LargeEntityHeaderViewItem::placeAccessories() {
    // Beside the texts when they and the accessories fit at the widths they ask for; else under the texts, where
    // the accessories have the whole width beside the picture. Decided by the width alone, so a move never
    // changes the decision.
    int texts = sizeRow_->sizeHint().width();
    // The texts' whole widths, not the widths of what an ellipsis leaves of them.
    for (QLabel* label : {titleLabel_, subtitleLabel_, detailLabel_})
        if (!label->isHidden()) {
            const QString whole = items::elidedLabelText(label);
            const QMargins margins = label->contentsMargins();
            texts = std::max(texts, label->fontMetrics().boundingRect(QRect(), Qt::TextSingleLine, whole).width() +
                                        margins.left() + margins.right() + 2 * label->margin());
        }
    const int beside = width() - imageView_->width() - 2 * rowLayout_->spacing();
    const bool below = !accessoryStack_->arrangedSubviews().empty() &&
                       texts + accessoryStack_->sizeHint().width() > beside;
    if (below == accessoriesBelow_) return;
    accessoriesBelow_ = below;
    if (below) {
        rowLayout_->removeWidget(accessoryStack_);
        // Under the size row, before the column's closing stretch, so texts and accessories centre as one block,
        // with the same margins above and below as beside: the header's height (heightFor) makes room for it.
        textColumn_->insertWidget(textColumn_->count() - 1, accessoryStack_, 0, Qt::AlignLeft);
        accessoryStack_->setContentsMargins(0, 4, 0, 0);
    } else {
        textColumn_->removeWidget(accessoryStack_);
        rowLayout_->addWidget(accessoryStack_, 0, Qt::AlignVCenter);
        accessoryStack_->setContentsMargins(0, 0, 0, 0);
    }
}

GenericViewItem::GenericViewItem() {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

QWidget* GenericViewItem::hostedView() const {
    return layout_->count() > 0 ? layout_->itemAt(0)->widget() : nullptr;
}

void GenericViewItem::setup(const Model& model) {
    if (!model.viewModel) {
        items::removeAllSubviews(layout_);
    } else {
        const QString identifier = QString::fromStdString(model.viewModel->identifier);
        QWidget* first = hostedView();
        if (!first || first->objectName() != identifier) {
            items::removeAllSubviews(layout_);
            QWidget* view = model.viewModel->makeView();
            view->setObjectName(identifier);
            view->setParent(this);
            layout_->addWidget(view);
            view->show();
        }
    }
    QWidget* hosted = hostedView();
    if (!hosted) {
        brenlow::AppLogger::warning("Unable to setup embedding view item",
                                    brenlow::AppLogger::Location("Legacy/LegacyUI/CollectionUI/Views/GenericViewItem",
                                                                 "setup(with:)", 0));
        return;
    }
    if (model.viewModel->viewConfigurator) model.viewModel->viewConfigurator(*hosted, *model.viewModel);
}

ViewEmbeddingViewItem::ViewEmbeddingViewItem() {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

QWidget* ViewEmbeddingViewItem::hostedView() const {
    return layout_->count() > 0 ? layout_->itemAt(0)->widget() : nullptr;
}

void ViewEmbeddingViewItem::setup(const Model& model) {
    const QString identifier = model.viewModel ? QString::fromStdString(model.viewModel->identifier) : QString();
    QWidget* first = hostedView();
    if (!first || first->objectName() != identifier || first != model.view) {
        // The hosted view belongs to the page: it is taken out, never deleted.
        while (QLayoutItem* item = layout_->takeAt(0)) {
            if (QWidget* old = item->widget(); old && old != model.view) old->setParent(nullptr);
            delete item;
        }
        if (model.view) {
            model.view->setParent(this);
            layout_->addWidget(model.view);
            model.view->show();
        }
    }
    if (model.view && model.viewModel && model.viewModel->viewConfigurator)
        model.viewModel->viewConfigurator(*model.view, *model.viewModel);
}

SpacerViewItem::SpacerViewItem() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    separatorView_ = new brenlow::BackgroundView(this);
    separatorView_->setFixedHeight(1);
    items::setDynamicBackground(*separatorView_, platform::DynamicColor(SystemColor::separator));
    layout->addWidget(separatorView_);
    layout->addStretch();
}

void SpacerViewItem::setup(const Model& model) { separatorView_->setHidden(!model.showSeparator); }

ActionViewItem::ActionViewItem() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new GravityStack(Qt::Horizontal, 8, this);
    layout->addWidget(stack_);
}

void ActionViewItem::setup(const Model& model) {
    stack_->removeAllSubviews();
    for (const auto& action : model.actions) {
        auto* container = new QWidget;
        auto* layout = new QHBoxLayout(container);
        layout->setContentsMargins(20, 0, 20, 0);
        auto* button = new KorvelButtonView(container);
        button->setTitle(action.title);
        button->action = action.didPerformCallback;
        button->setStyle(action.style);
        button->setSize(KorvelButtonView::Size::large);
        button->setMaximumWidth(300);
        layout->addWidget(button, 0, Qt::AlignCenter);
        stack_->addView(container, GravityStack::Gravity::bottom);
    }
}

std::vector<KorvelButtonView*> ActionViewItem::buttons() const {
    std::vector<KorvelButtonView*> result;
    for (QWidget* container : stack_->arrangedSubviews())
        if (auto* button = container->findChild<KorvelButtonView*>()) result.push_back(button);
    return result;
}

CollectionEntityViewItem::CollectionEntityViewItem() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addStretch();
    titleLabel_ = items::makeLabel(this, 13, QFont::DemiBold);
    subtitleLabel_ = items::makeLabel(this, 0, QFont::Normal, SystemColor::secondaryLabel);
    layout->addWidget(titleLabel_);
    layout->addWidget(subtitleLabel_);
    layout->addStretch();
}

void CollectionEntityViewItem::setup(const Model& model) {
    items::showText(titleLabel_, model.title);
    items::showText(subtitleLabel_, model.subtitle);
}

}  // namespace korvel::items
