/*
 * Paints and lays out the device card, its rows, a skeleton row and the storage entry. Models
 * enter through the setup methods, which fill labels, pictures and bars built once in the
 * constructors. The card's variable rows come from view models instead: the widgets shown are
 * compared with the list by type, then configured again or deleted and rebuilt. A stack keeps its
 * own list of views and refills its layout from it, so views have to go in and out through the
 * stack. The card's height rule repeats its constructor's margins and gaps, so the two must change
 * together.
 */
#include "Korvel/Legacy/LegacyUI/Views/DeviceOverviewView.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeindex>

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Sources/KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {

namespace {

using platform::DynamicColor;
using platform::SystemColor;

void showImage(QLabel* view, const std::optional<QImage>& image, int side) { items::showScaledImage(view, image, side); }

QLabel* makeImageView(QWidget* parent, int side) {
    auto* view = new QLabel(parent);
    view->setFixedSize(side, side);
    view->setAlignment(Qt::AlignCenter);
    return view;
}

}  // namespace

// ---- ColoredView, ColoredImageView -------------------------------------------------------------------------------

ColoredView::ColoredView(QWidget* parent) : QWidget(parent) {}

void ColoredView::paintEvent(QPaintEvent*) {
    if (!backgroundColor) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor->resolve());
    // The radius is held to half the shorter side, so a large value gives round ends: 4 on a bar 8
    // high is just that limit.
    const double r = std::min({cornerRadius, width() / 2.0, height() / 2.0});
    painter.drawRoundedRect(QRectF(rect()), r, r);
}

ColoredImageView::ColoredImageView(QWidget* parent) : QWidget(parent) {}

void ColoredImageView::setImage(QImage image) {
    image_ = std::move(image);
    update();
}

void ColoredImageView::setColor(std::optional<QColor> color) {
    color_ = std::move(color);
    update();
}

void ColoredImageView::paintEvent(QPaintEvent*) {
    // Both a picture and a colour are needed; with either missing the widget paints nothing.
    if (image_.isNull() || !color_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture grows or shrinks to the largest size that keeps its proportions, then is
    // centred: 32 by 16 in a 16 by 16 widget becomes 16 by 8, drawn 4 down from the top.
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, items::tinted(image_, *color_));
}

// ---- GravityStack ------------------------------------------------------------------------------------------------

GravityStack::GravityStack(Qt::Orientation orientation, double spacing, QWidget* parent) : QWidget(parent) {
    layout_ = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // A fractional spacing is cut to whole points here, as box layouts take integers.
    layout_->setSpacing(static_cast<int>(spacing));
}

// The stack becomes the view's parent and so its owner. Changing the parent hides a widget, hence
// the show at the end; a caller that wants the view hidden must hide it after this call.
void GravityStack::addView(QWidget* view, Gravity gravity) {
    view->setParent(this);
    views_.emplace_back(view, gravity);
    relayout();
    view->show();
}

// One pass per group gives the order on screen, whatever the order of adding; within a group the
// views stay in the order they were added. A view deleted elsewhere leaves a null QPointer in the
// list, which is skipped.
std::vector<QWidget*> GravityStack::arrangedSubviews() const {
    std::vector<QWidget*> result;
    for (Gravity g : {Gravity::top, Gravity::center, Gravity::bottom})
        for (const auto& [view, gravity] : views_)
            if (view && gravity == g) result.push_back(view);
    return result;
}

// The view is not deleted: without a parent it belongs to the caller. Its entry must leave the
// list before relayout, which would otherwise put the view back into the layout.
void GravityStack::removeView(QWidget* view) {
    std::erase_if(views_, [view](const auto& entry) { return entry.first == view; });
    layout_->removeWidget(view);
    view->setParent(nullptr);
    relayout();
}

// The list is copied before it is cleared, and the views come back without a parent, so the caller
// has to delete them or give them a new owner.
std::vector<QWidget*> GravityStack::takeAll() {
    std::vector<QWidget*> taken = arrangedSubviews();
    for (QWidget* view : taken) {
        layout_->removeWidget(view);
        view->setParent(nullptr);
    }
    views_.clear();
    relayout();
    return taken;
}

void GravityStack::removeAllSubviews() {
    for (QWidget* view : takeAll()) delete view;
}

// Rebuilds the layout from the list. Deleting a layout item frees only the item, not the widget it
// places, so the views survive being taken out and are added again below.
void GravityStack::relayout() {
    while (QLayoutItem* item = layout_->takeAt(0)) delete item;
    for (Gravity g : {Gravity::top, Gravity::center, Gravity::bottom}) {
        // The two stretches, one before the centre group and one before the bottom group, are
        // added even when a group is empty. They take up spare length, so a stack with bottom
        // views alone holds them at its far end.
        if (g != Gravity::top) layout_->addStretch(1);
        for (const auto& [view, gravity] : views_)
            if (view && gravity == g) layout_->addWidget(view);
    }
}

bool applyViewModels(GravityStack& stack, const items::ViewModels& models, const std::vector<QWidget*>& keep) {
    // Only views outside `keep` are compared and, on a rebuild, removed; the kept ones stay in the
    // stack throughout.
    std::vector<QWidget*> views;
    for (QWidget* view : stack.arrangedSubviews())
        if (std::find(keep.begin(), keep.end(), view) == keep.end()) views.push_back(view);
    // The match needs equal counts and, at each position, the widget's exact dynamic type. Shown
    // types A, B against models A, B are configured again, while B, A or a lone A replaces both. A
    // null model never matches, so a list holding one leads to a rebuild.
    bool same = views.size() == models.size();
    for (std::size_t i = 0; same && i < views.size(); ++i)
        same = models[i] && std::type_index(typeid(*views[i])) == models[i]->viewType;
    if (same) {
        for (std::size_t i = 0; i < views.size(); ++i)
            if (models[i]->viewConfigurator) models[i]->viewConfigurator(*views[i], *models[i]);
        return false;
    }
    // Removing a view from the stack also takes away its parent, so nothing else would free it; it
    // is deleted here.
    for (QWidget* view : views) {
        stack.removeView(view);
        delete view;
    }
    for (const auto& model : models) {
        if (!model) continue;
        QWidget* view = model->makeView();
        // The view is configured before it joins the stack, so it is first shown with its content,
        // and the stack then takes ownership.
        if (model->viewConfigurator) model->viewConfigurator(*view, *model);
        stack.addView(view, GravityStack::Gravity::bottom);
    }
    return true;
}

// ---- rows of the device card -------------------------------------------------------------------------------------

DeviceBarWidgetView::DeviceBarWidgetView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto* top = new QHBoxLayout;
    titleLabel_ = items::makeLabel(this, 0, QFont::Medium);
    items::makeElidable(titleLabel_);  // the title gives way to the value in a narrow card
    valueLabel_ = items::makeLabel(this, 0, QFont::DemiBold, SystemColor::secondaryLabel);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->setSpacing(8);
    top->addWidget(titleLabel_, 1);
    top->addWidget(valueLabel_);
    layout->addLayout(top);
    barView_ = new BarView(this);
    barView_->setFixedHeight(8);
    barView_->setCornerRadius(4);
    layout->addWidget(barView_);
    // The stretch takes the height left over in the fixed-height row, which keeps the texts and
    // the bar together at the top.
    layout->addStretch();
    // The static height is read once, at construction; a row that already exists doesn't follow a
    // later change to it.
    setFixedHeight(static_cast<int>(staticHeight()));
}

void DeviceBarWidgetView::setup(const Model& model) {
    // The title goes through the eliding helper, matching how the constructor prepared this label;
    // the value is set as plain label text.
    items::setElidedText(titleLabel_, model.title);
    valueLabel_->setText(model.value);
    barView_->setup({std::nullopt, std::nullopt, model.fraction, platform::systemcolor::resolve(SystemColor::controlAccent),
                     std::nullopt});
}

DeviceBottomEntryView::DeviceBottomEntryView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    imageView_ = makeImageView(this, 16);
    leftLabel_ = items::makeLabel(this, 10);
    rightLabel_ = items::makeLabel(this, 10, QFont::Medium, SystemColor::secondaryLabel);
    rightLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(imageView_);
    layout->addWidget(leftLabel_, 1);
    layout->addWidget(rightLabel_);
    setFixedHeight(static_cast<int>(staticHeight()));
}

void DeviceBottomEntryView::setup(const Model& model) {
    leftLabel_->setText(model.leftTitle);
    rightLabel_->setText(model.rightTitle);
    showImage(imageView_, model.icon, 16);
    // A hidden widget takes no room in a box layout, so without an icon the left text starts 22
    // points further left: the 16 of the picture and the 6 of the gap.
    imageView_->setHidden(!model.icon);
}

// ---- DeviceOverviewView ------------------------------------------------------------------------------------------

std::optional<double> DeviceOverviewView::heightFor(const Model& model, double width) {
    // Rows and gaps are summed first: three rows of 41 give 123 + 2 × 8 = 139. Null models add no
    // height of their own but still count in the number of gaps.
    double rows = 0;
    for (const auto& row : model.widgetViewModels)
        if (row) rows += row->estimatedHeight(width);
    rows += 8.0 * (static_cast<double>(model.widgetViewModels.size()) - 1);
    // The ring and the rows stand side by side, so the taller one decides. This also absorbs the
    // −8 that an empty list of rows gives.
    const double upper = std::max(NSCircularBar::staticHeight(), rows);
    double bottom = 0;
    for (const auto& entry : model.bottomWidgetModels)
        if (entry) bottom += entry->estimatedHeight(width);
    bottom += 2.0 * (static_cast<double>(model.bottomWidgetModels.size()) - 1);
    // With two bottom entries of 16 the entries come to 34, and the card to upper + 16 + 16 + 34 +
    // 22 + 36 = upper + 124. The 36 is the 18-point margin above and below.
    return upper + 16 + (model.bottomWidgetModels.empty() ? 0 : 16) + bottom + 22 + 36;
}

DeviceOverviewView::DeviceOverviewView(QWidget* parent) : QWidget(parent) {
    backgroundView_ = items::makeCard(*this);
    // The insets and gaps are the constants of the height rule: 18 above and below, the 22-point title with its
    // 16-point gap, and the separator's 16 points above the bottom entries.
    cardLayout_ = new QVBoxLayout(backgroundView_);
    cardLayout_->setContentsMargins(18, 18, 18, 18);
    cardLayout_->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    imageView_ = makeImageView(backgroundView_, 22);
    titleLabel_ = items::makeLabel(backgroundView_, 13, QFont::DemiBold);
    items::makeElidable(titleLabel_);  // a long processor name ends in an ellipsis at the card's edge
    titleRow->addWidget(imageView_);
    titleRow->addWidget(titleLabel_, 1);
    // The title row sits in a widget of its own with a fixed height, so the card keeps these 22
    // points when the picture is hidden or the title is empty. Installing the layout makes this
    // widget the parent of the picture and the label.
    auto* titleBlock = new QWidget(backgroundView_);
    titleBlock->setFixedHeight(22);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleBlock->setLayout(titleRow);
    cardLayout_->addWidget(titleBlock);
    cardLayout_->addSpacing(16);

    auto* centre = new QHBoxLayout;
    centre->setSpacing(18);
    auto* centreStack = new QVBoxLayout;
    circularBar_ = new NSCircularBar(backgroundView_);
    circularBar_->setFixedSize(120, 120);
    centreStack->addWidget(circularBar_, 0, Qt::AlignTop);
    centreStack->addStretch();
    centre->addLayout(centreStack);
    widgetStack_ = new GravityStack(Qt::Vertical, 8, backgroundView_);
    centre->addWidget(widgetStack_, 1);
    // This is the one stretching part of the card, so extra height goes to the centre block and
    // not to the title.
    cardLayout_->addLayout(centre, 1);

    bottomStack_ = new GravityStack(Qt::Vertical, 2, backgroundView_);
    separatorContainer_ = new QWidget;
    auto* separatorLayout = new QVBoxLayout(separatorContainer_);
    // 14 points, and the stack's 2-point gap to the first entry: the 16 of the height rule.
    separatorLayout->setContentsMargins(0, 7, 0, 6);
    // The margins and the line fill this exactly: 7 above, 1 for the line, 6 below.
    separatorContainer_->setFixedHeight(14);
    auto* separator = new BackgroundView(separatorContainer_);
    separator->setFixedHeight(1);
    items::setDynamicBackground(*separator, DynamicColor(SystemColor::separator));
    separatorLayout->addWidget(separator);
    // In the centre group the separator stays above the entries, which go to the bottom group,
    // whichever is added first.
    bottomStack_->addView(separatorContainer_, GravityStack::Gravity::center);
    cardLayout_->addWidget(bottomStack_);
    // Adding the separator showed it, so it is hidden afterwards; setup shows it once there are
    // bottom entries.
    separatorContainer_->hide();
}

void DeviceOverviewView::setup(const Model& model) {
    model_ = model;
    applyViewModels(*widgetStack_, model.widgetViewModels);
    // Bottom entries: compared without the separator, which is put back in the centre after a rebuild.
    std::vector<QWidget*> entries;
    for (QWidget* view : bottomStack_->arrangedSubviews())
        if (view != separatorContainer_) entries.push_back(view);
    bool same = entries.size() == model.bottomWidgetModels.size();
    for (std::size_t i = 0; same && i < entries.size(); ++i)
        same = model.bottomWidgetModels[i] && std::type_index(typeid(*entries[i])) == model.bottomWidgetModels[i]->viewType;
    if (same) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (model.bottomWidgetModels[i]->viewConfigurator)
                model.bottomWidgetModels[i]->viewConfigurator(*entries[i], *model.bottomWidgetModels[i]);
    } else {
        // The separator has to come out first: the next call deletes every view in the stack, and
        // the member would be left pointing at a deleted widget.
        bottomStack_->removeView(separatorContainer_);
        bottomStack_->removeAllSubviews();
        for (const auto& entry : model.bottomWidgetModels) {
            if (!entry) continue;
            QWidget* view = entry->makeView();
            if (entry->viewConfigurator) entry->viewConfigurator(*view, *entry);
            bottomStack_->addView(view, GravityStack::Gravity::bottom);
        }
        bottomStack_->addView(separatorContainer_, GravityStack::Gravity::center);
    }
    // Visibility follows the model's list and is set after the rebuild, because adding the
    // separator shows it again. Hiding the whole stack as well frees its room in the card.
    const bool hasBottom = !model.bottomWidgetModels.empty();
    centerToBottomActive_ = hasBottom;
    separatorContainer_->setHidden(!hasBottom);
    bottomStack_->setHidden(!hasBottom);
    items::setElidedText(titleLabel_, model.title.value_or(QString()));
    showImage(imageView_, model.icon, 22);
    imageView_->setHidden(!model.icon);
    circularBar_->setup(model.circularBarData);
}

// ---- PlaceholderWidgetBarView ------------------------------------------------------------------------------------

PlaceholderWidgetBarView::PlaceholderWidgetBarView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    titleView_ = new ColoredView(this);
    valueView_ = new ColoredView(this);
    titleView_->setFixedSize(70, 12);
    valueView_->setFixedSize(36, 12);
    top->addWidget(titleView_);
    top->addStretch();
    top->addWidget(valueView_);
    layout->addLayout(top);
    barView_ = new ColoredView(this);
    barView_->setFixedHeight(8);
    layout->addWidget(barView_);
    // The radius is a plain field that doesn't ask for a repaint; setting the colour after it
    // schedules one that covers both.
    for (ColoredView* view : {titleView_, valueView_}) {
        view->cornerRadius = 4;
        view->setBackgroundColor(items::hoverBackground());
    }
    barView_->cornerRadius = 4;
    barView_->setBackgroundColor(items::selectionHighlight());
    // The skeleton takes its height from the real row, so putting one in place of the other
    // doesn't move the rows around it.
    setFixedHeight(static_cast<int>(DeviceBarWidgetView::staticHeight()));
}

// ---- StorageOverviewEntryView ------------------------------------------------------------------------------------

double StorageOverviewEntryView::usedFraction(const Model& model) {
    // Without this a total of 0 would give NaN or infinity. Both counts become doubles before the
    // division, since dividing the integers would give 0 for a share below one.
    if (model.totalBytes == 0) return 0;
    return static_cast<double>(model.usedBytes) / static_cast<double>(model.totalBytes);
}

std::int64_t StorageOverviewEntryView::usedPercent(const Model& model) {
    if (model.totalBytes == 0) return 0;
    // In integers: a share worked out in floating point first (57 / 100 × 100 = 56.999…) would lose a percent.
    const unsigned __int128 percent = static_cast<unsigned __int128>(model.usedBytes) * 100 / model.totalBytes;
    // The product needs 128 bits: used × 100 passes 64 bits from about 1.8 × 10^17 bytes. The
    // quotient can still be too large for the result, as with a huge used count over a total of 1,
    // so it is held to the largest 64-bit signed value before the cast. Ordinary shares are only
    // cut: 199 of 200 gives 99.
    constexpr auto most = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(percent, most));
}

StorageOverviewEntryView::StorageOverviewEntryView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    imageView_ = makeImageView(this, 40);
    layout->addWidget(imageView_);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    titleLabel_ = items::makeLabel(this, 0, QFont::DemiBold);
    column->addWidget(titleLabel_);
    barView_ = new BarView(this);
    barView_->setFixedHeight(8);
    column->addWidget(barView_);
    auto* details = new QHBoxLayout;
    details->setSpacing(8);
    leftDetailLabel_ = items::makeLabel(this, 10, QFont::Normal, SystemColor::secondaryLabel);
    // The sizes give way to the percentage: in a narrow card they end in an ellipsis rather than run into it.
    items::makeElidable(leftDetailLabel_);
    rightDetailLabel_ = items::makeLabel(this, 10, QFont::Medium, SystemColor::secondaryLabel);
    rightDetailLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The fixed horizontal policy holds the percentage at the width its text asks for, so a lack
    // of room falls on the sizes at its left.
    rightDetailLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    details->addWidget(leftDetailLabel_, 1);
    details->addWidget(rightDetailLabel_);
    column->addLayout(details);
    layout->addLayout(column, 1);
    setFixedHeight(static_cast<int>(staticHeight()));
}

void StorageOverviewEntryView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    // The picture's place stays when there is no icon, unlike in the bottom entries, so the titles
    // of several entries line up.
    showImage(imageView_, model.icon, 40);
    rightDetailLabel_->setText(QString::fromStdString(percentString(usedPercent(model))));
    using Formatter = platform::ByteCountFormatter;
    // One formatter setting serves both counts, so the used and the total size are written in the
    // same style.
    const auto bytes = [](std::uint64_t count) { return byteCountString(count, Formatter::useAll, Formatter::CountStyle::file, false); };
    items::setElidedText(leftDetailLabel_,
                         QString::fromStdString(LocalizedString::usedOutOf(bytes(model.usedBytes), bytes(model.totalBytes))));
    // The bar gets the floating-point share and the label the whole percent, each worked out on
    // its own: 199 of 200 fills 0.995 beside a label made from 99. A share above 1 is passed on as
    // it is.
    barView_->setup({std::nullopt, std::nullopt, usedFraction(model), platform::systemcolor::resolve(SystemColor::controlAccent),
                     std::nullopt});
}

}  // namespace korvel
