/*
 * Shows a chart's title above three subtitles, with fonts set once in the constructor and colours
 * renewed by applyColors() when the appearance changes. Text reaches the labels through setup();
 * setModel() also keeps the model for model().
 */
#include "Korvel/Legacy/LegacyUI/Views/ChartInfoView.hpp"

#include <functional>

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {

namespace {

// Mixes a value into the seed so that order counts: the same values combined in another order
// generally give another hash.
void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

QString text(const std::optional<std::string>& value) { return value ? QString::fromStdString(*value) : QString(); }

}  // namespace

std::size_t ChartInfoView::Model::hashValue() const {
    std::size_t seed = std::hash<std::string>{}(title);
    // The flag keeps hashing in line with operator==, which tells an absent subtitle from an empty
    // one: absent adds 0, empty adds 1 and then the hash of the empty text.
    for (const auto* subtitle : {&subtitleOne, &subtitleTwo, &subtitleThree}) {
        combine(seed, subtitle->has_value() ? 1 : 0);
        if (*subtitle) combine(seed, std::hash<std::string>{}(**subtitle));
    }
    return seed;
}

ChartInfoView::ChartInfoView(QWidget* parent)
    : QWidget(parent),
      titleLabel_(new QLabel(this)),
      subtitleLabelOne_(new QLabel(this)),
      subtitleLabelTwo_(new QLabel(this)),
      subtitleLabelThree_(new QLabel(this)) {
    // Titles name statistics and devices as the daemon reports them.
    for (QLabel* label : {titleLabel_, subtitleLabelOne_, subtitleLabelTwo_, subtitleLabelThree_})
        platform::showAsPlainText(*label);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 12, 0);
    layout->setSpacing(2);
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() + 1);
    title.setWeight(QFont::DemiBold);
    titleLabel_->setFont(title);
    titleLabel_->setObjectName("titleLabel");
    layout->addWidget(titleLabel_);
    layout->addSpacing(2);  // the title's extra line spacing
    QFont subtitle = font();
    // Subtitles are a point smaller than the widget's font but not below 8: a base of 10 gives 9,
    // a base of 8.5 gives 8 instead of 7.5.
    subtitle.setPointSizeF(std::max(8.0, subtitle.pointSizeF() - 1));
    int index = 0;
    for (auto* label : {subtitleLabelOne_, subtitleLabelTwo_, subtitleLabelThree_}) {
        label->setFont(subtitle);
        label->setObjectName(QString("subtitleLabel%1").arg(++index));
        layout->addWidget(label);
    }
    // The stretch takes up spare height, so the labels stay together at the top.
    layout->addStretch();
    applyColors();
    platform::onAppearanceChange(this, [this] { applyColors(); });
}

void ChartInfoView::setup(const Model& model) {
    titleLabel_->setText(QString::fromStdString(model.title));
    // An absent subtitle clears its label, so no text from an earlier model remains.
    subtitleLabelOne_->setText(text(model.subtitleOne));
    subtitleLabelTwo_->setText(text(model.subtitleTwo));
    subtitleLabelThree_->setText(text(model.subtitleThree));
}

void ChartInfoView::setModel(Model model) {
    model_ = std::move(model);
    // The member is used because the parameter has been moved from.
    setup(model_);
}

void ChartInfoView::applyColors() {
    QPalette palette = titleLabel_->palette();
    palette.setColor(QPalette::WindowText, platform::systemcolor::resolve(platform::SystemColor::label));
    titleLabel_->setPalette(palette);
    // The title already holds its own copy of the palette, so changing this one for the subtitles
    // leaves the title's colour alone.
    palette.setColor(QPalette::WindowText, platform::systemcolor::resolve(platform::SystemColor::secondaryLabel));
    for (auto* label : {subtitleLabelOne_, subtitleLabelTwo_, subtitleLabelThree_}) label->setPalette(palette);
}

}  // namespace korvel
