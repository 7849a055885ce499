/*
 * Builds and fills two kinds of drive row: a health attribute and a saved benchmark run. The
 * constructors create the widgets once and setup only changes their content, so a property that
 * varies between models has to be set again on every call. In the attribute row, its place in the
 * block picks the rounded corners, and a flag chooses between a background worked out on demand
 * and a fixed one. In the benchmark row both speeds pass through the same formatter, so the two
 * tiles read alike.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/DriveItems.hpp"

#include <QBoxLayout>
#include <QLabel>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "KorvelKit/Sources/KorvelFoundation/Formatters/ValueText.hpp"
#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

using platform::DynamicColor;
using platform::SystemColor;

// The mask is a set of bits: 12 is 4 + 8, the two upper corners, and 3 is 1 + 2, the two lower
// ones. A middle row gets 0 and stays square, so stacked rows join into one rounded block.
platform::CornerMask SmartValueViewItem::corners(Model::Style style) {
    switch (style) {
    // Masks name corners in upward coordinates (what the background view reads): max-y corners are the upper.
    case Model::Style::top: return 12;
    case Model::Style::middle: return 0;
    case Model::Style::bottom: return 3;
    }
    // Reached only by a value outside the enumerators, which then gets square corners.
    return 0;
}

SmartValueViewItem::SmartValueViewItem() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    backgroundView_ = new brenlow::BackgroundView(this);
    backgroundView_->setCornerRadius(8);
    outer->addWidget(backgroundView_);
    auto* layout = new QHBoxLayout(backgroundView_);
    layout->setContentsMargins(14, 6, 14, 6);
    layout->setSpacing(12);
    imageView_ = new ColoredImageView(backgroundView_);
    imageView_->setFixedSize(20, 20);
    layout->addWidget(imageView_);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    titleLabel_ = items::makeLabel(backgroundView_, 0, QFont::DemiBold);
    subtitleLabel_ = items::makeLabel(backgroundView_, 10, QFont::Normal, SystemColor::secondaryLabel);
    // The stretches above and below centre the two lines vertically. The column's own stretch
    // factor of 1 gives it the spare width, which pushes the value and the status image to the
    // right.
    column->addStretch();
    column->addWidget(titleLabel_);
    column->addWidget(subtitleLabel_);
    column->addStretch();
    layout->addLayout(column, 1);
    valueLabel_ = items::makeLabel(backgroundView_, 0, QFont::Medium, SystemColor::secondaryLabel);
    layout->addWidget(valueLabel_);
    statusImageView_ = new ColoredImageView(backgroundView_);
    statusImageView_->setFixedSize(16, 16);
    layout->addWidget(statusImageView_);
}

void SmartValueViewItem::setup(const Model& model) {
    model_ = model;
    titleLabel_->setText(model.title);
    subtitleLabel_->setText(model.subtitle);
    valueLabel_->setText(model.value);
    imageView_->setImage(model.leftImage);
    imageView_->setColor(platform::systemcolor::resolve(SystemColor::controlAccent));
    statusImageView_->setImage(model.rightImage);
    statusImageView_->setColor(model.rightImageColor);
    backgroundView_->setRoundedCorners(corners(model.style));
    if (model.alternativeBackground) {
        // The closure reads the appearance each time it runs, so one provider serves both modes:
        // white is blended in by 0.03 in dark mode and by 0.5 in light mode.
        backgroundView_->setBackgroundColorProvider([] {
            const bool dark = platform::Appearance::current().dark;
            return items::alternatingBackground().blended(dark ? 0.03 : 0.5, DynamicColor(Qt::white)).resolve();
        });
        backgroundView_->update();
    } else {
        // A reused row may still hold the closure of an alternative row, so it is cleared before
        // the fixed colour is set.
        backgroundView_->setBackgroundColorProvider({});
        backgroundView_->setBackgroundColor(items::alternatingBackground().resolve());
    }
}

std::optional<DiskBenchmarkResultViewItem::Model::Rank> DiskBenchmarkResultViewItem::Model::rankFromRawValue(int raw) {
    // Checked before the cast, so a Rank made here is one of the three enumerators: 2 gives third,
    // while -1 and 3 give nullopt. A further rank has to widen this range.
    if (raw >= 0 && raw <= 2) return Rank(raw);
    return std::nullopt;
}

QString DiskBenchmarkResultViewItem::speedText(std::uint64_t bytesPerSecond) {
    using Formatter = platform::ByteCountFormatter;
    return QString::fromStdString(
               byteCountString(bytesPerSecond, Formatter::useAll, Formatter::CountStyle::file, false)) +
           QStringLiteral("/s");
}

DiskBenchmarkResultViewItem::DiskBenchmarkResultViewItem() {
    backgroundView_ = makeCard(*this);
    auto* layout = new QHBoxLayout(backgroundView_);
    layout->setContentsMargins(12, 6, 8, 6);
    layout->setSpacing(10);
    imageView_ = new QLabel(backgroundView_);
    imageView_->setFixedSize(32, 32);
    layout->addWidget(imageView_);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    textField_ = items::makeLabel(backgroundView_, 0, QFont::DemiBold);
    subtitleLabel_ = items::makeLabel(backgroundView_, 10, QFont::Normal, SystemColor::secondaryLabel);
    column->addStretch();
    column->addWidget(textField_);
    column->addWidget(subtitleLabel_);
    column->addStretch();
    layout->addLayout(column, 1);
    // Each tile has a fixed width of 150, so with the gap of 8 the pair takes 308 and the text
    // column gets what is left.
    auto* results = new QHBoxLayout;
    results->setSpacing(8);
    readResultsView_ = new BenchmarkResultView(backgroundView_);
    writeResultsView_ = new BenchmarkResultView(backgroundView_);
    results->addWidget(readResultsView_);
    results->addWidget(writeResultsView_);
    layout->addLayout(results);
}

void DiskBenchmarkResultViewItem::setup(const Model& model) {
    textField_->setText(model.title);
    items::showImage(imageView_, model.image);
    items::showText(subtitleLabel_, model.subtitle);
    readResultsView_->setup({QString::fromStdString(LocalizedString::benchmarkRead()), speedText(model.readResult),
                             platform::systemcolor::resolve(SystemColor::systemBlue)});
    writeResultsView_->setup({QString::fromStdString(LocalizedString::benchmarkWrite()), speedText(model.writeResult),
                              platform::systemcolor::resolve(SystemColor::systemGreen)});
}

}  // namespace korvel::items
