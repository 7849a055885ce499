/*
 * Wraps one device card widget in four collection items, which differ in the model they accept.
 * Data flows one way: a tile's own model is converted to the card model, and that goes to the
 * embedded card. Measuring and showing run the same conversion, so the height reported for a model
 * belongs to the content that setup displays. The models are plain values with defaulted
 * comparison, while each hash lists its fields by hand and has to be extended when a field is
 * added.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/EmbeddedViews.hpp"

// The dashboard's device tiles: the processor, graphics and memory tiles convert their own models into the
// device card's model; the device item shows that card model directly.
namespace korvel::items {

/// The device card as an item of its own, set up with the card model.
class DeviceOverviewViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "DeviceOverviewViewItem";
    using Model = DeviceOverviewView::Model;
    // Static, so a height can be worked out from a model before an item exists to show it.
    static std::optional<double> heightFor(const Model& model, double width) {
        return DeviceOverviewView::heightFor(model, width);
    }
    DeviceOverviewViewItem();
    void setup(const Model& model) { deviceView_->setup(model); }
    DeviceOverviewView* deviceView() const { return deviceView_; }
    bool showsOnlyItsModel() const override { return true; }

private:
    // Created in the constructor as a child of the item, whose destruction deletes it, so setup
    // can use it without a null check.
    DeviceOverviewView* deviceView_;
};

class CPUOverviewViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "CPUOverviewViewItem";
    struct Model {
        struct ChartEntry {
            QString title;
            // A whole percent that the conversion divides by 100 without clamping; the arcs of one
            // ring fit a full turn when their entries add up to at most 100.
            unsigned percent = 0;
            QColor color;
            bool operator==(const ChartEntry&) const = default;
            std::size_t hashValue() const { return items::hashFields(title, percent, color); }
        };
        struct AppEntry {
            QString title;
            QImage icon;
            QString formattedValue;
            // QImage compares pixels unless both images share the same data, so handing on the
            // same icon keeps this comparison cheap.
            bool operator==(const AppEntry&) const = default;
            std::size_t hashValue() const { return items::hashFields(title, icon, formattedValue); }
        };
        QString title;
        std::optional<QImage> icon;
        // Shown twice on the card, in the middle of the ring and in the usage row, so the two
        // figures agree.
        unsigned lastUsagePercent = 0;
        std::vector<ChartEntry> chartEntries;
        std::vector<int> usageHistory;
        std::vector<AppEntry> appEntries;
        // Drives the bar alone; the row's text comes from formattedTemperature. Nothing links the
        // two, so whoever fills the model has to set both from the same reading.
        std::optional<double> temperature;
        std::optional<QString> formattedTemperature;
        // A NaN temperature makes a model unequal even to its own copy, as floating-point
        // comparison prescribes.
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const {
            return items::hashFields(title, icon, lastUsagePercent, chartEntries, usageHistory, appEntries, temperature,
                                     formattedTemperature);
        }
        DeviceOverviewView::Model deviceModel() const;
    };
    static std::optional<double> heightFor(const Model& model, double width) {
        return DeviceOverviewView::heightFor(model.deviceModel(), width);
    }
    CPUOverviewViewItem();
    // Converts afresh on each call; no card model is kept between heightFor and setup.
    void setup(const Model& model) { deviceView_->setup(model.deviceModel()); }
    DeviceOverviewView* deviceView() const { return deviceView_; }
    bool showsOnlyItsModel() const override { return true; }

private:
    DeviceOverviewView* deviceView_;
};

class GPUOverviewViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "GPUOverviewViewItem";
    struct Model {
        struct Statistic {
            QString title;
            // Read for the usage statistic, where it is a whole percent for the ring: 37 gives
            // 0.37.
            std::int64_t value = 0;
            // Fills the temperature and memory bars, 1 being a full bar; when absent the bar is
            // drawn empty and the formatted text still shows.
            std::optional<double> fraction;
            QString formattedValue;
            bool operator==(const Statistic&) const = default;
            std::size_t hashValue() const { return items::hashFields(title, value, fraction, formattedValue); }
        };
        QString title;
        std::optional<QImage> icon;
        Statistic temperatureStat;
        Statistic memoryStat;
        Statistic usageStat;
        // Newest sample last: the conversion keeps the end of the list, at most 100 samples.
        std::vector<std::int64_t> usageHistory;
        std::vector<Statistic> bottomStats;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const {
            return items::hashFields(title, icon, temperatureStat, memoryStat, usageStat, usageHistory, bottomStats);
        }
        DeviceOverviewView::Model deviceModel() const;
    };
    static std::optional<double> heightFor(const Model& model, double width) {
        return DeviceOverviewView::heightFor(model.deviceModel(), width);
    }
    GPUOverviewViewItem();
    void setup(const Model& model) { deviceView_->setup(model.deviceModel()); }
    DeviceOverviewView* deviceView() const { return deviceView_; }
    bool showsOnlyItsModel() const override { return true; }

private:
    DeviceOverviewView* deviceView_;
};

class RAMOverviewViewItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "RAMOverviewViewItem";
    struct Model {
        struct ValueEntry {
            QString title;
            // Used by the bars, while the ring uses fraction. An entry that may appear in either
            // place needs both, for example 25 beside 0.254.
            unsigned percent = 0;
            QString formattedValue;
            QColor color;
            /// The exact share of the memory (0 to 1): the ring's arc. The ring's figure is the sum of the shares,
            /// cut to a whole percent once, so that it is what its rows add up to.
            double fraction = 0;
            /// What the row counts, as its tooltip; empty for none.
            QString help = {};
            bool operator==(const ValueEntry&) const = default;
            std::size_t hashValue() const {
                return items::hashFields(title, percent, formattedValue, color, fraction, help);
            }
        };
        using AppEntry = CPUOverviewViewItem::Model::AppEntry;
        std::vector<ValueEntry> barEntries;
        // Listed after the used parts in the legend and left out of the ring, whose arcs and
        // figure cover the usage entries only.
        ValueEntry freeEntry;
        std::vector<ValueEntry> usageEntries;
        std::vector<AppEntry> appEntries;
        bool operator==(const Model&) const = default;
        std::size_t hashValue() const { return items::hashFields(barEntries, freeEntry, usageEntries, appEntries); }
        DeviceOverviewView::Model deviceModel() const;
    };
    static std::optional<double> heightFor(const Model& model, double width) {
        return DeviceOverviewView::heightFor(model.deviceModel(), width);
    }
    RAMOverviewViewItem();
    void setup(const Model& model) { deviceView_->setup(model.deviceModel()); }
    DeviceOverviewView* deviceView() const { return deviceView_; }
    bool showsOnlyItsModel() const override { return true; }

private:
    DeviceOverviewView* deviceView_;
};

}  // namespace korvel::items
