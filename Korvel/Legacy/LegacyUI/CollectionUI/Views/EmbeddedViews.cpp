#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Sources/KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

using platform::DynamicColor;
using platform::SystemColor;

namespace {
double clampedFraction(double value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(value, 0.0, 1.0);
}
void showImage(QLabel* view, const std::optional<QImage>& image, int side) {
    if (!image || image->isNull()) {
        view->clear();
        return;
    }
    const double ratio = view->devicePixelRatioF();
    QImage scaled = image->scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    view->setPixmap(QPixmap::fromImage(scaled));
}
QLabel* makeImageView(QWidget* parent, int side) {
    auto* view = new QLabel(parent);
    view->setFixedSize(side, side);
    view->setAlignment(Qt::AlignCenter);
    return view;
}
}  // namespace

// MARK: ColoredView, ColoredImageView

ColoredView::ColoredView(QWidget* parent) : QWidget(parent) {}

void ColoredView::paintEvent(QPaintEvent*) {
    if (!backgroundColor) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor->resolve());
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
    if (image_.isNull() || !color_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, items::tinted(image_, *color_));
}

// MARK: BarView

BarView::BarView(QWidget* parent) : QWidget(parent) { setMinimumHeight(8); }

void BarView::setup(const Model& model) {
    model_ = model;
    update();
}

double BarView::drawnFraction() const { return clampedFraction(model_.fraction); }

void BarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    const double r = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(model_.backgroundColor ? *model_.backgroundColor
                                            : platform::systemcolor::resolve(SystemColor::quaternaryLabel));
    painter.drawRoundedRect(track, r, r);
    const double fraction = drawnFraction();
    if (fraction > 0) {
        QPainterPath clip;
        clip.addRoundedRect(track, r, r);
        painter.setClipPath(clip);
        painter.setBrush(model_.color);
        painter.drawRect(QRectF(track.left(), track.top(), track.width() * fraction, track.height()));
        painter.setClipping(false);
    }
    double x = track.left() + 6;
    if (model_.icon && !model_.icon->isNull() && track.height() >= 10) {
        const double side = track.height() - 4;
        const QRectF iconRect(x, track.top() + 2, side, side);
        painter.drawImage(iconRect, items::tinted(*model_.icon, Qt::white));
        x += side + 2;
    }
    if (model_.title && !model_.title->isEmpty() && track.height() >= 10) {
        QFont font = painter.font();
        font.setPixelSize(std::max(8, int(track.height() * 0.62)));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(fraction > 0.15 ? QColor(Qt::white) : platform::systemcolor::resolve(SystemColor::label));
        painter.drawText(QRectF(x, track.top(), track.width() - x - 6, track.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, *model_.title);
    }
}

// MARK: CircularBar

CircularBar::CircularBar(QWidget* parent) : QWidget(parent) {
    setFixedSize(120, 120);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 30, 20, 30);
    layout->setSpacing(1);
    percentageLabel_ = items::makeLabel(this, 17, QFont::DemiBold);
    titleLabel_ = items::makeLabel(this, 10, QFont::Medium, SystemColor::secondaryLabel);
    for (QLabel* label : {percentageLabel_, titleLabel_}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
}

void CircularBar::setup(const Model& model) {
    model_ = model;
    items::showText(titleLabel_, model.title);
    items::showText(percentageLabel_, model.value);
    update();
}

std::vector<std::pair<double, double>> CircularBar::arcs() const {
    std::vector<std::pair<double, double>> result;
    double total = 0;
    for (const BarEntry& entry : model_.entries) {
        const double start = std::min(total, 1.0);
        total += clampedFraction(entry.fraction);
        result.emplace_back(start, std::min(total, 1.0));
    }
    return result;
}

void CircularBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QRectF ring(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QPen pen(platform::systemcolor::resolve(SystemColor::quaternaryLabel), lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawEllipse(ring);
    const auto spans = arcs();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto [start, end] = spans[i];
        if (end <= start) continue;
        pen.setColor(model_.entries[i].color);
        painter.setPen(pen);
        // From the top, clockwise: Qt's angles run counter-clockwise from three o'clock in 1/16 degrees.
        const int startAngle = int(std::lround((90 - start * 360) * 16));
        const int span = -int(std::lround((end - start) * 360 * 16));
        painter.drawArc(ring, startAngle, span);
    }
}

// MARK: BlockChartView, BlockChartWidgetView

BlockChartView::BlockChartView(QWidget* parent) : QWidget(parent) { setMinimumHeight(12); }

void BlockChartView::setup(const Model& model) {
    model_ = model;
    update();
}

void BlockChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double blockWidth = 3, gap = 1.5;
    const int fits = std::max(0, int((width() + gap) / (blockWidth + gap)));
    const int count = std::min<int>(fits, int(model_.values.size()));
    const QColor track = platform::systemcolor::resolve(SystemColor::quaternaryLabel);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < fits; ++i) {
        const double x = width() - (fits - i) * (blockWidth + gap) + gap;
        const int valueIndex = int(model_.values.size()) - (fits - i);
        painter.setBrush(track);
        painter.drawRoundedRect(QRectF(x, 0, blockWidth, height()), 1, 1);
        if (valueIndex < 0 || i < fits - count) continue;
        const double fraction = std::clamp(model_.values[std::size_t(valueIndex)], 0, 100) / 100.0;
        const double h = std::max(fraction > 0 ? 1.5 : 0.0, height() * fraction);
        painter.setBrush(model_.color);
        painter.drawRoundedRect(QRectF(x, height() - h, blockWidth, h), 1, 1);
    }
}

BlockChartWidgetView::BlockChartWidgetView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* top = new QHBoxLayout;
    titleLabel_ = items::makeLabel(this, 0, QFont::Medium);
    valueLabel_ = items::makeLabel(this, 0, QFont::DemiBold, SystemColor::secondaryLabel);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(titleLabel_, 1);
    top->addWidget(valueLabel_);
    layout->addLayout(top);
    chartView_ = new BlockChartView(this);
    layout->addWidget(chartView_, 1);
    bottomLeftLabel_ = items::makeLabel(this, 9, QFont::Normal, SystemColor::secondaryLabel);
    layout->addWidget(bottomLeftLabel_);
}

void BlockChartWidgetView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    valueLabel_->setText(model.value);
    items::showText(bottomLeftLabel_, model.detail);
    chartView_->setup(model.chartModel);
}

// MARK: Rows of the device card

DeviceBarWidgetView::DeviceBarWidgetView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto* top = new QHBoxLayout;
    titleLabel_ = items::makeLabel(this, 0, QFont::Medium);
    valueLabel_ = items::makeLabel(this, 0, QFont::DemiBold, SystemColor::secondaryLabel);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(titleLabel_, 1);
    top->addWidget(valueLabel_);
    layout->addLayout(top);
    barView_ = new BarView(this);
    barView_->setFixedHeight(8);
    layout->addWidget(barView_);
    layout->addStretch();
}

void DeviceBarWidgetView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    valueLabel_->setText(model.value);
    barView_->setup({std::nullopt, std::nullopt, model.fraction,
                     platform::systemcolor::resolve(SystemColor::controlAccent), std::nullopt});
}

ChartEntriesEntryView::ChartEntriesEntryView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    colorView_ = new ColoredView(this);
    colorView_->setFixedSize(8, 8);
    colorView_->cornerRadius = 2;
    titleLabel_ = items::makeLabel(this, 10, QFont::Normal, SystemColor::secondaryLabel);
    valueLabel_ = items::makeLabel(this, 10, QFont::Medium);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(colorView_, 0, Qt::AlignVCenter);
    layout->addWidget(titleLabel_, 1);
    layout->addWidget(valueLabel_);
    setFixedHeight(16);
}

void ChartEntriesEntryView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    valueLabel_->setText(model.value);
    colorView_->setBackgroundColor(DynamicColor(model.color));
}

std::optional<double> ChartEntriesWidgetView::heightFor(const Model& model, double width) {
    double sum = 0;
    for (const auto& entry : model.entries)
        if (entry) sum += entry->estimatedHeight(width);
    return sum + 2.0 * (double(model.entries.size()) - 1);
}

ChartEntriesWidgetView::ChartEntriesWidgetView(QWidget* parent) : QWidget(parent) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(2);
}

int ChartEntriesWidgetView::rowCount() const { return stack_->count(); }

void ChartEntriesWidgetView::setup(const Model& model) {
    bool same = stack_->count() == int(model.entries.size());
    for (int i = 0; same && i < stack_->count(); ++i) {
        QWidget* view = stack_->itemAt(i)->widget();
        same = view && model.entries[std::size_t(i)] &&
               std::type_index(typeid(*view)) == model.entries[std::size_t(i)]->viewType;
    }
    if (!same) {
        items::removeAllSubviews(stack_);
        for (const auto& entry : model.entries) {
            if (!entry) continue;
            QWidget* view = entry->makeView();
            view->setParent(this);
            stack_->addWidget(view);
        }
    }
    for (int i = 0; i < stack_->count() && i < int(model.entries.size()); ++i) {
        const auto& entry = model.entries[std::size_t(i)];
        if (entry && entry->viewConfigurator) entry->viewConfigurator(*stack_->itemAt(i)->widget(), *entry);
    }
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
    setFixedHeight(16);
}

void DeviceBottomEntryView::setup(const Model& model) {
    leftLabel_->setText(model.leftTitle);
    rightLabel_->setText(model.rightTitle);
    showImage(imageView_, model.icon, 16);
    imageView_->setHidden(!model.icon);
}

// MARK: GravityStack

GravityStack::GravityStack(Qt::Orientation orientation, double spacing, QWidget* parent) : QWidget(parent) {
    layout_ = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(int(spacing));
}

void GravityStack::addView(QWidget* view, Gravity gravity) {
    view->setParent(this);
    views_.emplace_back(view, gravity);
    relayout();
    view->show();
}

std::vector<QWidget*> GravityStack::arrangedSubviews() const {
    std::vector<QWidget*> result;
    for (Gravity g : {Gravity::top, Gravity::center, Gravity::bottom})
        for (const auto& [view, gravity] : views_)
            if (view && gravity == g) result.push_back(view);
    return result;
}

void GravityStack::removeView(QWidget* view) {
    std::erase_if(views_, [view](const auto& entry) { return entry.first == view; });
    layout_->removeWidget(view);
    view->setParent(nullptr);
    relayout();
}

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

void GravityStack::relayout() {
    while (QLayoutItem* item = layout_->takeAt(0)) delete item;
    bool any = false;
    for (Gravity g : {Gravity::top, Gravity::center, Gravity::bottom}) {
        if (g != Gravity::top) layout_->addStretch(1);
        for (const auto& [view, gravity] : views_) {
            if (!view || gravity != g) continue;
            layout_->addWidget(view);
            any = true;
        }
    }
    (void)any;
}

// MARK: DeviceOverviewView

bool applyViewModels(GravityStack& stack, const items::ViewModels& models, const std::vector<QWidget*>& keep) {
    std::vector<QWidget*> views;
    for (QWidget* view : stack.arrangedSubviews())
        if (std::find(keep.begin(), keep.end(), view) == keep.end()) views.push_back(view);
    bool same = views.size() == models.size();
    for (std::size_t i = 0; same && i < views.size(); ++i)
        same = models[i] && std::type_index(typeid(*views[i])) == models[i]->viewType;
    if (same) {
        for (std::size_t i = 0; i < views.size(); ++i)
            if (models[i]->viewConfigurator) models[i]->viewConfigurator(*views[i], *models[i]);
        return false;
    }
    for (QWidget* view : views) {
        stack.removeView(view);
        delete view;
    }
    for (const auto& model : models) {
        if (!model) continue;
        QWidget* view = model->makeView();
        if (model->viewConfigurator) model->viewConfigurator(*view, *model);
        stack.addView(view, GravityStack::Gravity::bottom);
    }
    return true;
}

std::optional<double> DeviceOverviewView::heightFor(const Model& model, double width) {
    double rows = 0;
    for (const auto& row : model.widgetViewModels)
        if (row) rows += row->estimatedHeight(width);
    rows += 8.0 * (double(model.widgetViewModels.size()) - 1);
    const double top = std::max(CircularBar::staticHeight(), rows);
    double bottom = 0;
    for (const auto& entry : model.bottomWidgetModels)
        if (entry) bottom += entry->estimatedHeight(width);
    bottom += 2.0 * (double(model.bottomWidgetModels.size()) - 1);
    return top + 16 + (model.bottomWidgetModels.empty() ? 0 : 16) + bottom + 22 + 36;
}

DeviceOverviewView::DeviceOverviewView(QWidget* parent) : QWidget(parent) {
    backgroundView_ = makeCard(*this);

    cardLayout_ = new QVBoxLayout(backgroundView_);
    cardLayout_->setContentsMargins(18, 18, 18, 18);
    cardLayout_->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    imageView_ = makeImageView(backgroundView_, 22);
    titleLabel_ = items::makeLabel(backgroundView_, 13, QFont::DemiBold);
    titleRow->addWidget(imageView_);
    titleRow->addWidget(titleLabel_, 1);
    cardLayout_->addLayout(titleRow);
    cardLayout_->addSpacing(16);

    auto* centre = new QHBoxLayout;
    centre->setSpacing(18);
    auto* centreStack = new QVBoxLayout;
    circularBar_ = new CircularBar(backgroundView_);
    centreStack->addWidget(circularBar_, 0, Qt::AlignTop);
    centreStack->addStretch();
    centre->addLayout(centreStack);
    widgetStack_ = new GravityStack(Qt::Vertical, 8, backgroundView_);
    centre->addWidget(widgetStack_, 1);
    cardLayout_->addLayout(centre, 1);

    bottomStack_ = new GravityStack(Qt::Vertical, 2, backgroundView_);
    separatorContainer_ = new QWidget;
    auto* separatorLayout = new QVBoxLayout(separatorContainer_);
    separatorLayout->setContentsMargins(0, 7, 0, 7);
    auto* separator = new brenlow::BackgroundView(separatorContainer_);
    separator->setFixedHeight(1);
    items::setDynamicBackground(*separator, DynamicColor(SystemColor::separator));
    separatorLayout->addWidget(separator);
    bottomStack_->addView(separatorContainer_, GravityStack::Gravity::center);
    cardLayout_->addWidget(bottomStack_);
    separatorContainer_->hide();
}

void DeviceOverviewView::setup(const Model& model) {
    model_ = model;
    applyViewModels(*widgetStack_, model.widgetViewModels);
    // Bottom entries: compared without the separator, which is put back above them after a rebuild.
    std::vector<QWidget*> entries;
    for (QWidget* view : bottomStack_->arrangedSubviews())
        if (view != separatorContainer_) entries.push_back(view);
    bool same = entries.size() == model.bottomWidgetModels.size();
    for (std::size_t i = 0; same && i < entries.size(); ++i)
        same = model.bottomWidgetModels[i] &&
               std::type_index(typeid(*entries[i])) == model.bottomWidgetModels[i]->viewType;
    if (same) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (model.bottomWidgetModels[i]->viewConfigurator)
                model.bottomWidgetModels[i]->viewConfigurator(*entries[i], *model.bottomWidgetModels[i]);
    } else {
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
    const bool hasBottom = !model.bottomWidgetModels.empty();
    centerToBottomActive_ = hasBottom;
    separatorContainer_->setHidden(!hasBottom);
    bottomStack_->setHidden(!hasBottom);
    items::showText(titleLabel_, model.title);
    showImage(imageView_, model.icon, 22);
    imageView_->setHidden(!model.icon);
    circularBar_->setup(model.circularBarData);
}

// MARK: ShimmerView

class ShimmerView::Light final : public QWidget {
public:
    explicit Light(ShimmerView* owner) : QWidget(owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!owner_->shimmering_) return;
        QPainter painter(this);
        const double w = width();
        const double band = std::max(60.0, w * 0.35);
        const double centre = -band + owner_->phase_ * (w + 2 * band);
        QLinearGradient gradient(centre - band / 2, 0, centre + band / 2, 0);
        const bool dark = platform::Appearance::current().dark;
        QColor light = dark ? QColor(255, 255, 255, 22) : QColor(255, 255, 255, 120);
        QColor none = light;
        none.setAlpha(0);
        gradient.setColorAt(0, none);
        gradient.setColorAt(0.5, light);
        gradient.setColorAt(1, none);
        painter.fillRect(rect(), gradient);
    }

private:
    ShimmerView* owner_;
};

ShimmerView::ShimmerView(QWidget* parent) : QWidget(parent) {
    light_ = new Light(this);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    // The sweep covers the width at 230 points a second, then pauses 0.4 s (the end of the range is off view).
    animation_->setEndValue(1.0);
    animation_->setLoopCount(-1);
    QObject::connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        phase_ = std::min(1.0, value.toDouble() * (1.0 + 400.0 / std::max(1, sweepMilliseconds() - 400)));
        light_->update();
    });
}

ShimmerView::~ShimmerView() { animation_->stop(); }

int ShimmerView::sweepMilliseconds() const {
    const double travel = std::max(1, width()) * 1.7 + 120;
    return int(travel / 230.0 * 1000.0) + 400;
}

void ShimmerView::setContentView(QWidget* view) {
    if (view == content_) return;
    delete content_;
    content_ = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
    light_->raise();
}

void ShimmerView::setShimmering(bool shimmering) {
    if (shimmering == shimmering_) return;
    shimmering_ = shimmering;
    if (shimmering) {
        animation_->setDuration(sweepMilliseconds());
        animation_->start();
    } else {
        animation_->stop();
        light_->update();
    }
}

void ShimmerView::resizeEvent(QResizeEvent*) {
    if (content_) content_->setGeometry(rect());
    light_->setGeometry(rect());
    light_->raise();
    if (shimmering_) animation_->setDuration(sweepMilliseconds());
}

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
    for (ColoredView* view : {titleView_, valueView_}) {
        view->cornerRadius = 4;
        view->setBackgroundColor(items::hoverBackground());
    }
    barView_->cornerRadius = 4;
    barView_->setBackgroundColor(items::selectionHighlight());
    setFixedHeight(41);
}

// MARK: StorageOverviewEntryView

double StorageOverviewEntryView::usedFraction(const Model& model) {
    if (model.totalBytes == 0) return 0;
    return std::min(1.0, double(model.usedBytes) / double(model.totalBytes));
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
    leftDetailLabel_ = items::makeLabel(this, 10, QFont::Normal, SystemColor::secondaryLabel);
    rightDetailLabel_ = items::makeLabel(this, 10, QFont::Medium, SystemColor::secondaryLabel);
    rightDetailLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    details->addWidget(leftDetailLabel_, 1);
    details->addWidget(rightDetailLabel_);
    column->addLayout(details);
    layout->addLayout(column, 1);
    setFixedHeight(63);
}

void StorageOverviewEntryView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    showImage(imageView_, model.icon, 40);
    const double fraction = usedFraction(model);
    rightDetailLabel_->setText(QString::fromStdString(percentString(static_cast<std::int64_t>(fraction * 100))));
    using Formatter = platform::ByteCountFormatter;
    const auto bytes = [](std::uint64_t count) {
        return byteCountString(count, Formatter::useAll, Formatter::CountStyle::file, false);
    };
    leftDetailLabel_->setText(
        QString::fromStdString(LocalizedString::usedOutOf(bytes(model.usedBytes), bytes(model.totalBytes))));
    barView_->setup({std::nullopt, std::nullopt, fraction, platform::systemcolor::resolve(SystemColor::controlAccent),
                     std::nullopt});
}

// MARK: LargeBadgeView

LargeBadgeView::LargeBadgeView(QWidget* parent) : QWidget(parent) {}

void LargeBadgeView::setup(const Model& model) {
    model_ = model;
    update();
}

void LargeBadgeView::paintEvent(QPaintEvent*) {
    if (!model_ || model_->image.isNull()) return;
    const double ratio = devicePixelRatioF();
    const QSizeF fitted = QSizeF(model_->image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QImage layer((fitted * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), fitted), model_->image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient gradient(0, 0, 0, fitted.height());
        gradient.setColorAt(0, model_->topColor);
        gradient.setColorAt(1, model_->bottomColor);
        p.fillRect(QRectF(QPointF(0, 0), fitted), gradient);
    }
    QPainter painter(this);
    painter.drawImage(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), layer);
}

// MARK: FanView

FanView::FanView(QWidget* parent) : QWidget(parent) {
    setFixedSize(96, 96);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(360.0);
    animation_->setLoopCount(-1);
    QObject::connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toDouble();
        update();
    });
}

FanView::~FanView() { animation_->stop(); }

double FanView::turnDuration(int rpm) {
    const double s = std::clamp(rpm, 1000, 4500);
    return 1 + 3.5 * (1 - (s - 1000) / 3500);
}

bool FanView::isTurning() const { return animation_->state() == QAbstractAnimation::Running; }

void FanView::animate(int rpm) {
    QMetaObject::invokeMethod(
        this,
        [this, rpm] {
            if (rpm == 0) {
                animation_->stop();
                return;
            }
            // Continue from the angle shown now, at the new pace.
            const double from = angle_;
            animation_->stop();
            animation_->setStartValue(from);
            animation_->setEndValue(from + 360.0);
            animation_->setDuration(int(std::lround(turnDuration(rpm) * 1000)));
            animation_->start();
        },
        Qt::QueuedConnection);
}

void FanView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double r = std::min(width(), height()) / 2.0 - 2;
    const QColor frame = platform::systemcolor::resolve(SystemColor::tertiaryLabel);
    painter.setPen(QPen(frame, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r, r);
    painter.translate(centre);
    painter.rotate(angle_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(platform::systemcolor::resolve(SystemColor::secondaryLabel));
    for (int i = 0; i < 5; ++i) {
        QPainterPath blade;
        blade.moveTo(0, 0);
        blade.cubicTo(r * 0.25, -r * 0.25, r * 0.75, -r * 0.55, r * 0.85, -r * 0.15);
        blade.cubicTo(r * 0.7, r * 0.05, r * 0.35, r * 0.1, 0, 0);
        painter.drawPath(blade);
        painter.rotate(72);
    }
    painter.setBrush(platform::systemcolor::resolve(SystemColor::label));
    painter.drawEllipse(QPointF(0, 0), r * 0.16, r * 0.16);
}

// MARK: BenchmarkResultView

BenchmarkResultView::BenchmarkResultView(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    background_ = new brenlow::BackgroundView(this);
    outer->addWidget(background_);
    auto* layout = new QVBoxLayout(background_);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(0);
    titleLabel_ = items::makeLabel(background_, 9, QFont::Medium, SystemColor::secondaryLabel);
    valueLabel_ = items::makeLabel(background_, 12, QFont::DemiBold);
    layout->addWidget(titleLabel_);
    layout->addWidget(valueLabel_);
    setFixedSize(150, 42);
}

void BenchmarkResultView::setup(const Model& model) {
    titleLabel_->setText(model.title);
    valueLabel_->setText(model.value);
    QColor fill = model.color;
    fill.setAlphaF(0.15f);
    QColor border = model.color;
    border.setAlphaF(0.75f);
    background_->setBackgroundColorProvider({});
    background_->setBackgroundColor(fill);
    background_->setCornerRadius(8);
    background_->setRoundedCorners(platform::allCorners);
    background_->setBorderWidth(1);
    background_->setBorderColor(border);
}

}  // namespace korvel::items
