#pragma once

#include <optional>
#include <string>

#include <QIcon>

#include "KorvelFoundation/Collections/CappedCollection.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "KorvelUI/Presentation/WidgetDataFormat.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"

namespace korvel {

// Live data keep this many readings, oldest first; the oldest goes when a new one arrives.
inline constexpr std::int64_t kWidgetReadingLimit = 100;

// The live data of one statistic at one index: observable, announcing each change before it is stored, changed
// and read on the main thread. Equal when the identifiers and statistics are.
class WidgetData : public platform::ObservableObject {
public:
    ~WidgetData() override = default;

    WidgetStatistic statistic() const { return statistic_; }
    const std::string& id() const { return id_; }
    void setID(std::string id);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::optional<std::string>& shortTitle() const { return shortTitle_; }
    void setShortTitle(std::optional<std::string> shortTitle);

    virtual void clearReadings() = 0;

    friend bool operator==(const WidgetData& a, const WidgetData& b) {
        return a.id_ == b.id_ && a.statistic_ == b.statistic_;
    }

protected:
    // A missing identifier is a new random UUID; a missing title the statistic's title; a missing short title
    // the statistic's short code.
    WidgetData(WidgetStatistic statistic, std::optional<std::string> title, std::optional<std::string> shortTitle,
               std::optional<std::string> identifier);

    // Sets a field and announces it, unless it already holds the value (a batch writes the same title every
    // time; nothing should redraw for it).
    template <class T>
    void assign(T& field, T value) {
        if (field == value) return;
        objectWillChange().send();
        field = std::move(value);
    }

private:
    WidgetStatistic statistic_;
    std::string id_;
    std::string title_;
    std::optional<std::string> shortTitle_;
};

// Icons of live data: an image set with its theme name (empty for our own artwork). Cheap to copy.
using WidgetIcon = QIcon;
// The same icon object (or both none): setting it again announces nothing.
bool sameIcon(const std::optional<WidgetIcon>& a, const std::optional<WidgetIcon>& b);

// The data of one value statistic at one index (a core, a process, a graphics processor, a sensor, a fan).
class WidgetValueData final : public WidgetData {
public:
    struct Reading {
        std::optional<double> value;
        std::optional<float> fraction;
        double timestamp = 0;  // seconds since 1970
        std::optional<std::string> stringValue;

        // A value is the fraction widened when only the fraction is given.
        static Reading make(std::optional<double> value, std::optional<float> fraction, double timestamp,
                            std::optional<std::string> stringValue = std::nullopt);
        double id() const { return timestamp; }
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    WidgetValueData(WidgetStatistic statistic, std::optional<std::string> title = std::nullopt,
                    std::vector<Reading> readings = {}, std::optional<WidgetIcon> icon = std::nullopt,
                    std::optional<std::string> identifier = std::nullopt);

    const std::optional<WidgetIcon>& icon() const { return icon_; }
    void setIcon(std::optional<WidgetIcon> icon);
    const std::vector<Reading>& readings() const { return readings_.elements; }

    void append(Reading reading);
    // Empties the readings, appends the one given, then sets the title, icon and (when given) short title.
    void replaceReadings(Reading reading, std::string title, std::optional<WidgetIcon> icon,
                         std::optional<std::string> shortTitle = std::nullopt);
    void clearReadings() override;

    std::optional<Reading> latestReading() const { return readings_.last(); }
    std::optional<double> latestValue() const;
    std::optional<float> latestFraction() const;
    // The reading's own text, else its value in the statistic's (or the given) format, full form.
    std::optional<std::string> displayValue() const;
    std::optional<std::string> displayValue(std::optional<WidgetDataFormat> format) const;
    // The value in the statistic's format, compact form.
    std::optional<std::string> formattedValue() const;
    // The fraction as a whole percentage.
    std::optional<std::string> formattedFraction() const;
    std::optional<std::string> symbolName() const;

private:
    std::optional<WidgetIcon> icon_;
    CappedCollection<Reading> readings_{kWidgetReadingLimit};
};

}  // namespace korvel
