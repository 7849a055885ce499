/*
 * Declares two rows of fixed height, each fed by a plain value model through setup. The widgets
 * are made in the row's constructor and belong to it through Qt's parent links, so the raw
 * pointers held here need no deleting. Model comparison is defaulted and covers every field, but
 * the hashes name their fields by hand, so a new field has to be added there as well.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QColor>
#include <QImage>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"
#include "Platform/UI/Layers/Layer.hpp"

// The header holds only pointers to labels, so a forward declaration is enough.
class QLabel;

namespace korvel::items {

/// One drive health attribute; rows of a block round only the block's outer corners.
class SmartValueViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "SmartValueViewItem";
    struct Model {
        enum class Style { top, middle, bottom };
        QString title;
        QString subtitle;
        QString value;
        QImage leftImage;
        QImage rightImage;
        // Tints rightImage. The left image takes the accent colour in setup and so has no colour
        // field.
        QColor rightImageColor;
        bool alternativeBackground = false;
        // Square on all corners unless set otherwise: the first row of a block has to be marked
        // top and the last one bottom.
        Style style = Style::middle;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const {
            return items::hashFields(title, subtitle, value, leftImage, rightImage, rightImageColor,
                                     alternativeBackground, style);
        }
    };
    static double staticHeight() { return 52; }
    /// The corners of a row by its place, in screen terms: top rounds the upper two, bottom the lower two.
    static platform::CornerMask corners(Model::Style style);

    SmartValueViewItem();
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    brenlow::BackgroundView* backgroundView() const { return backgroundView_; }
    ColoredImageView* statusImageView() const { return statusImageView_; }
    ColoredImageView* imageView() const { return imageView_; }

private:
    brenlow::BackgroundView* backgroundView_;
    ColoredImageView* imageView_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
    QLabel* valueLabel_;
    ColoredImageView* statusImageView_;
    std::optional<Model> model_;
};

/// One saved benchmark run: drive, subtitle, read tile in blue and write tile in green.
class DiskBenchmarkResultViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "DiskBenchmarkResultViewItem";
    struct Model {
        // The numbers are written out because rankFromRawValue casts straight from them: 1 becomes
        // second.
        enum class Rank { first = 0, second = 1, third = 2 };
        static std::optional<Rank> rankFromRawValue(int raw);
        QString title;
        std::optional<QImage> image;
        std::optional<QString> subtitle;
        // Bytes per second, like writeResult; speedText makes the tile's text from it.
        std::uint64_t readResult = 0;
        std::uint64_t writeResult = 0;
        std::optional<Rank> rank;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const {
            return items::hashFields(title, image, subtitle, readResult, writeResult, rank);
        }
    };
    // Leaves room for the result tiles: 42 for a tile plus the card's margins of 6 above and below
    // makes 54.
    static double staticHeight() { return 58; }
    /// A speed as its byte text followed by "/s".
    static QString speedText(std::uint64_t bytesPerSecond);

    DiskBenchmarkResultViewItem();
    void setup(const Model& model);
    QLabel* textField() const { return textField_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    BenchmarkResultView* readResultsView() const { return readResultsView_; }
    BenchmarkResultView* writeResultsView() const { return writeResultsView_; }

private:
    brenlow::BackgroundView* backgroundView_;
    QLabel* imageView_;
    QLabel* textField_;
    QLabel* subtitleLabel_;
    BenchmarkResultView* readResultsView_;
    BenchmarkResultView* writeResultsView_;
};

}  // namespace korvel::items
