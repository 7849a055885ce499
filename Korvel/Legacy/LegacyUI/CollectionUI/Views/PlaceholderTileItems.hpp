#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"

class QVBoxLayout;

// Skeleton tiles shown until the dashboard has data, and the storage tile.
namespace korvel::items {

/// Grey blocks where a device tile's title, rows and bottom entries will be, an empty ring and a shimmer.
class PlaceholderDeviceOverviewViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "PlaceholderDeviceOverviewViewItem";
    struct Model {
        enum class PlaceholderStyle { large, standard };
        PlaceholderStyle style = PlaceholderStyle::large;
        /// "large" and "standard" only.
        static std::optional<PlaceholderStyle> styleFromRawValue(std::string_view raw);
        static std::string_view rawValue(PlaceholderStyle style);
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(std::string(rawValue(style))); }
    };
    /// 284 for large, 200 for standard, whatever the width.
    static std::optional<double> heightFor(const Model& model, double width);

    PlaceholderDeviceOverviewViewItem();
    void setup(const Model& model);
    bool showsOnlyItsModel() const override { return true; }
    /// A placeholder waiting in the pool does not shimmer (its sweep repeats for ever); `setup` starts it again.
    void prepareForReuse() override;

    brenlow::BackgroundView* backgroundView() const { return backgroundView_; }
    ShimmerView* shimmerView() const { return shimmerView_; }
    GravityStack* widgetStackView() const { return widgetStack_; }
    GravityStack* bottomStackView() const { return bottomStack_; }
    QWidget* separatorContainerView() const { return separatorContainer_; }
    CircularBar* circularBar() const { return circularBar_; }
    bool centerToBottomEntryConstraintActive() const { return centerToBottomActive_; }

private:
    brenlow::BackgroundView* backgroundView_;
    ShimmerView* shimmerView_;
    ColoredView* titleView_;
    CircularBar* circularBar_;
    GravityStack* widgetStack_;
    GravityStack* bottomStack_;
    QWidget* separatorContainer_;
    bool centerToBottomActive_ = false;
};

class PlaceholderStorageOverviewViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "PlaceholderStorageOverviewViewItem";
    struct Model {
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return 0; }
    };
    static double staticHeight() { return 100; }
    PlaceholderStorageOverviewViewItem();
    void setup(const Model&);
    bool showsOnlyItsModel() const override { return true; }
    /// A placeholder waiting in the pool does not shimmer (its sweep repeats for ever); `setup` starts it again.
    void prepareForReuse() override;
    ShimmerView* shimmerView() const { return shimmerView_; }

private:
    brenlow::BackgroundView* backgroundView_;
    ShimmerView* shimmerView_;
};

/// One entry per drive or volume; the entry views are kept and set up again while their number stays.
class StorageOverviewViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "StorageOverviewViewItem";
    struct Model {
        std::vector<StorageOverviewEntryView::Model> entries;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(entries); }
    };
    /// n × 63 + 18 × (n − 1) + 36.
    static std::optional<double> heightFor(const Model& model, double width);
    StorageOverviewViewItem();
    void setup(const Model& model);
    bool showsOnlyItsModel() const override { return true; }
    std::vector<StorageOverviewEntryView*> entryViews() const;

private:
    brenlow::BackgroundView* backgroundView_;
    QVBoxLayout* stack_;
};

}  // namespace korvel::items
