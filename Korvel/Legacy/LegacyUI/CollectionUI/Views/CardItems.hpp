/*
 * Declares the card and text items of a collection view, each together with the model that fills
 * it. A model is a plain value that can be compared and hashed, and setup() carries its content
 * into widgets that the constructor has already made. The accessors expose those widgets without
 * giving up ownership, which stays with the Qt parent.
 */
#pragma once

#include <optional>
#include <string_view>

#include <QImage>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"

// Only pointers to QLabel appear here, so the full header is left to the source file.
class QLabel;

// Titled cards and text blocks.
namespace korvel::items {

/// Title, subtitle, image and an optional accent badge on a card.
class CardViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "CardViewItem";
    struct Model {
        std::optional<QString> title;
        std::optional<QString> subtitle;
        std::optional<QImage> image;
        // Unset hides the badge altogether; an empty string does not.
        std::optional<QString> badgeText;
        bool operator==(const Model&) const = default;
        // Lists the same fields that the defaulted comparison covers, so equal models hash alike.
        // A new field joins operator== by itself but has to be added here by hand to count in the
        // hash.
        std::size_t hashValue() const { return items::hashFields(title, subtitle, image, badgeText); }
    };
    CardViewItem();
    // Can be called repeatedly; each call overwrites the texts, the image and the badge's
    // visibility.
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    QLabel* imageView() const { return imageView_; }
    brenlow::BackgroundView* badgeView() const { return badgeView_; }
    QLabel* badgeLabel() const { return badgeLabel_; }

private:
    // These pointers are set in the constructor and never change afterwards. The widgets belong to
    // their Qt parents, so nothing here deletes them.
    brenlow::BackgroundView* backgroundView_;
    QLabel* imageView_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
    brenlow::BackgroundView* badgeView_;
    QLabel* badgeLabel_;
};

/// Title and description beside a large gradient badge.
class BadgeCardViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "BadgeCardViewItem";
    struct Model {
        std::optional<QString> title;
        std::optional<QString> description;
        // Not optional, unlike the texts: each card of this kind shows a badge.
        LargeBadgeView::Model badgeModel;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, description, badgeModel); }
    };
    BadgeCardViewItem();
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    QWidget* badgeContainerView() const { return badgeContainer_; }
    LargeBadgeView* badgeView() const { return badgeView_; }

private:
    brenlow::BackgroundView* backgroundView_;
    QLabel* titleLabel_;
    QLabel* descriptionLabel_;
    // Holds the fixed 64 x 64 area in the card's row, and badgeView_ fills it through a layout
    // without margins.
    QWidget* badgeContainer_;
    LargeBadgeView* badgeView_;
};

/// A large image with a title and subtitle on a material strip.
class LargeThumbnailViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "LargeThumbnailViewItem";
    struct Model {
        std::optional<QString> title;
        std::optional<QString> subtitle;
        std::optional<QImage> image;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, subtitle, image); }
    };
    LargeThumbnailViewItem();
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }
    // Refers to the member itself, so the next setup() changes what the caller sees. Null if the
    // last model had no image.
    const QImage& shownImage() const { return image_; }

private:
    brenlow::BackgroundView* backgroundView_;
    // Kept as a plain QWidget because its real class is local to the source file; only update() is
    // needed from it.
    QWidget* imageView_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
    // imageView_ holds the address of this member and reads it on each paint, so change it by
    // assignment and then update that view.
    QImage image_;
};

/// A large image with top corners rounded, then title, detail and description.
class HeroViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "HeroViewItem";
    struct Model {
        std::optional<QString> title;
        std::optional<QString> detail;
        std::optional<QString> description;
        // A null image takes the place of an unset optional here; paintEvent() then draws nothing.
        QImage image;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, detail, description, image); }
    };
    HeroViewItem();
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* detailLabel() const { return detailLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    const QImage& shownImage() const { return image_; }

protected:
    // Draws only the image; the texts are child labels that paint themselves.
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* detailLabel_;
    QLabel* titleLabel_;
    QLabel* descriptionLabel_;
    // Shares its data with the model's image through QImage's implicit sharing, so keeping it
    // copies no pixels.
    QImage image_;
};

/// A title above a block of text; each hides when empty. Always 200 high.
class ArticleViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "ArticleViewItem";
    struct Model {
        std::optional<QString> title;
        std::optional<QString> text;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(title, text); }
    };
    // Neither the model nor the width matters: one line of text and a long article both give 200.
    static std::optional<double> heightFor(const Model&, double) { return 200; }
    ArticleViewItem();
    void setup(const Model& model);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* contentLabel() const { return contentLabel_; }

private:
    QLabel* titleLabel_;
    QLabel* contentLabel_;
};

}  // namespace korvel::items
