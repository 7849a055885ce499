/*
 * Builds and fills two cards, one for a fan and one for a battery. Each constructor creates the
 * card and its child widgets once, and setup only writes a model into them, so the same item can
 * be filled again. The fan drawing is not created here: setup moves the model's fan view into this
 * card's container. The container has no layout of its own, so its width and the fan's position
 * are worked out by hand, after each setup and each resize. The width has to be settled before the
 * fan is centred in it.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/FanBatteryItems.hpp"

#include <algorithm>

#include <QBoxLayout>
#include <QLabel>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Sources/KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

using platform::SystemColor;

// Zero and no reading differ: 0 gives "0" with the inactive unit, while an absent value gives the
// localized unknown text.
QString FanViewItem::speedText(const std::optional<int>& rpm) {
    if (!rpm) return QString::fromStdString(LocalizedString::generalUnknown()).toHtmlEscaped();
    const QString unit = *rpm == 0 ? QStringLiteral("RPM (inactive)") : QStringLiteral("RPM");
    // The grey is written into the markup with its alpha first (#AARRGGBB), so a translucent label
    // colour keeps its transparency.
    const QString grey = platform::systemcolor::resolve(SystemColor::secondaryLabel).name(QColor::HexArgb);
    // Rich text only for the unit's run; the number is digits, the rest is escaped.
    return QString::number(*rpm) + QStringLiteral(" <span style=\"font-size:13pt; font-weight:500; color:%1\">%2</span>")
                                        .arg(grey, unit.toHtmlEscaped());
}

FanViewItem::FanViewItem() {
    backgroundView_ = makeCard(*this);
    auto* layout = new QHBoxLayout(backgroundView_);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    nameLabel_ = items::makeLabel(backgroundView_, 13, QFont::DemiBold);
    speedLabel_ = new QLabel(backgroundView_);
    speedLabel_->setTextFormat(Qt::RichText);
    QFont speedFont = speedLabel_->font();
    speedFont.setPointSizeF(22);
    speedFont.setWeight(QFont::DemiBold);
    speedLabel_->setFont(speedFont);
    left->addWidget(nameLabel_);
    left->addWidget(speedLabel_);
    // The stretch takes the spare height, which keeps name and speed at the top and the chart at
    // the bottom.
    left->addStretch();
    chartView_ = new BlockChartWidgetView(backgroundView_);
    chartView_->setFixedHeight(int(BlockChartWidgetView::staticHeight()));
    left->addWidget(chartView_);
    // The left column has the only stretch factor, so it gets all the width the fixed-width fan
    // container leaves.
    layout->addLayout(left, 1);
    fanViewContainer_ = new QWidget(backgroundView_);
    layout->addWidget(fanViewContainer_);
}

void FanViewItem::resizeEvent(QResizeEvent* event) {
    CollectionViewItem::resizeEvent(event);
    // The order matters: placeFan centres the fan in the width that sizeFanArea sets.
    sizeFanArea();
    placeFan();
}

void FanViewItem::sizeFanArea() {
    // The fan's area is 0.3 of the card's width, and never narrower than the fan: on a narrow card the fan
    // would otherwise lie over the end of the speed ("3405 RP"). Where the speed would not fit beside it, the
    // turning fan (a decoration) gives way and the speed stays whole.
    const int fan = fanView_ ? fanView_->width() : 0;
    // With a 90 wide fan, a 400 wide card gives 120 (0.3 of its width), while a 200 wide card
    // would give 60 and so takes the fan's 90.
    const int area = std::max({0, int(backgroundView_->width() * 0.3), fan});
    const QMargins margins = backgroundView_->layout()->contentsMargins();
    // What is left for the speed: a 400 wide card with an area of 120, margins of 18 on both sides
    // and a spacing of 16 leaves 228.
    const int beside = backgroundView_->width() - margins.left() - margins.right() - area -
                       backgroundView_->layout()->spacing();
    fanViewContainer_->setFixedWidth(area);
    // The size hint depends on the label's text, so this has to run again whenever the speed
    // changes. Hiding the container hides the fan inside it too.
    fanViewContainer_->setVisible(beside >= speedLabel_->sizeHint().width());
}

// Does nothing once the fan has been deleted (the QPointer is then null) or has moved to another
// parent, so a card never shifts a fan that another card now holds.
void FanViewItem::placeFan() {
    // Centred, 15 points above the container's centre; the container's size is known only once laid out.
    if (!fanView_ || fanView_->parentWidget() != fanViewContainer_) return;
    // A changed fixed width only schedules a new layout; activating it now gives the container its
    // real size before it is read below.
    if (QLayout* layout = backgroundView_->layout()) layout->activate();
    const QSize size = fanView_->size();
    // A 90 by 90 fan in a container of 120 by 130 lands at x 15 and y 20 - 15 = 5.
    fanView_->move((fanViewContainer_->width() - size.width()) / 2,
                   (fanViewContainer_->height() - size.height()) / 2 - 15);
}

void FanViewItem::setup(const Model& model) {
    nameLabel_->setText(model.title);
    if (model.currentRpm) {
        speedLabel_->setTextFormat(Qt::RichText);
    } else {
        // The unknown text is passed unescaped below, so it must not be read as markup.
        speedLabel_->setTextFormat(Qt::PlainText);
    }
    speedLabel_->setText(model.currentRpm ? speedText(model.currentRpm)
                                          : QString::fromStdString(LocalizedString::generalUnknown()));
    sizeFanArea();
    // The page's fan view moves into this card; whatever the container held goes (not deleted when it is a
    // page's fan view that another card will take).
    for (QObject* child : fanViewContainer_->children())
        if (auto* old = qobject_cast<QWidget*>(child); old && old != model.fanView) old->setParent(nullptr);
    if (model.fanView) {
        // Changing the parent hides a widget, hence the show() that follows.
        if (model.fanView->parentWidget() != fanViewContainer_) model.fanView->setParent(fanViewContainer_);
        model.fanView->show();
        fanView_ = model.fanView;
        // Measured a second time because the minimum width now includes the new fan.
        sizeFanArea();
        placeFan();
        // Without a reading the fan gets speed 0.
        model.fanView->animate(model.currentRpm.value_or(0));
    }
    chartView_->setup(model.chartModel);
}

BatteryOverviewViewItem::BatteryOverviewViewItem() {
    backgroundView_ = makeCard(*this);
    auto* layout = new QVBoxLayout(backgroundView_);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    titleLabel_ = items::makeLabel(backgroundView_, 13, QFont::DemiBold);
    imageView_ = new QLabel(backgroundView_);
    imageView_->setFixedSize(14, 14);
    healthLabel_ = items::makeLabel(backgroundView_, 12, QFont::Medium, SystemColor::secondaryLabel);
    top->addWidget(titleLabel_, 1);
    top->addWidget(imageView_);
    top->addWidget(healthLabel_);
    layout->addLayout(top);
    // Size 0 with normal weight leaves the label's font as it is.
    remainingLabel_ = items::makeLabel(backgroundView_, 0, QFont::Normal, SystemColor::secondaryLabel);
    layout->addWidget(remainingLabel_);
    layout->addStretch();
    barView_ = new BarView(backgroundView_);
    barView_->setFixedHeight(22);
    layout->addWidget(barView_);
    // The heart is drawn in device pixels and then tagged with the ratio: at ratio 2 it is 28
    // pixels wide and still covers 14 points.
    const double ratio = imageView_->devicePixelRatioF();
    QImage heart = items::tinted(items::artwork("heart-icon-small", int(14 * ratio)),
                                 platform::systemcolor::resolve(SystemColor::controlAccent));
    heart.setDevicePixelRatio(ratio);
    imageView_->setPixmap(QPixmap::fromImage(heart));
}

void BatteryOverviewViewItem::setup(const Model& model) {
    titleLabel_->setText(model.title);
    healthLabel_->setText(model.healthPercentage ? QString::fromStdString(percentString(*model.healthPercentage))
                                                 : QStringLiteral("-"));
    items::showText(remainingLabel_, model.remaining);
    // An absent charge counts as 0, for both the bar's text and its length.
    const int charge = model.chargePercentage.value_or(0);
    BarView::Model bar;
    bar.title = QString::fromStdString(percentString(charge));
    // The bar model is built anew on each call, so a bolt from an earlier model does not linger;
    // an unknown charging state shows none.
    if (model.isCharging.value_or(false)) bar.icon = items::artwork("tiny-sharp-bolt");
    bar.fraction = charge / 100.0;
    bar.color = platform::systemcolor::resolve(SystemColor::systemGreen);
    barView_->setup(bar);
}

}  // namespace korvel::items
