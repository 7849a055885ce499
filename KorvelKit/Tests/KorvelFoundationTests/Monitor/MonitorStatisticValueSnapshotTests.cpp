#include <gtest/gtest.h>

#include <memory>

#include "KorvelFoundation/Formatters/ValueText.hpp"
#include "KorvelFoundation/Monitor/MonitorStatisticValueSnapshot.hpp"
#include "Platform/Core/Formatting/FormattingBackend.hpp"
#include "Platform/Core/Formatting/PlainFormattingBackend.hpp"

namespace korvel {
namespace {

using S = WidgetStatistic;
using Snapshot = MonitorStatisticValueSnapshot;

std::string percentOf(double fraction) {
    return Snapshot{S::cpuUsage, std::nullopt, fraction, std::nullopt, {}}.formattedValue();
}

TEST(MonitorStatisticValueSnapshotTest, TextRulesInOrder) {
    struct Case {
        const char* name;
        Snapshot snapshot;
        std::string formatted;
        std::string numeric;
    };
    const std::string half = percentOf(0.5);
    const Case cases[] = {
        {"textFirst", {S::cpuUsage, 3.0, 0.5, "busy", {}}, "busy", half},
        {"emptyTextIsAbsent", {S::cpuUsage, 1234.56, std::nullopt, "", {}}, "1,234.6", "1,234.6"},
        {"memoryBytesBeforePercent",
         {S::ramActive, 1572864.7, 0.25, std::nullopt, {}},
         decimalByteCountString(1048576),
         decimalByteCountString(1048576)},
        {"wholeGibibyteUnchanged",
         {S::ramWired, 1073741824.0, std::nullopt, std::nullopt, {}},
         decimalByteCountString(1073741824.0),
         decimalByteCountString(1073741824.0)},
        {"memoryWithoutValue",
         {S::ramWired, std::nullopt, 0.25, std::nullopt, {}},
         percentOf(0.25),
         percentOf(0.25)},
        {"percentBeforeValue",
         {S::gpuUsage, 12.0, 0.456, std::nullopt, {}},
         percentOf(0.46),
         percentOf(0.46)},
        {"textWithoutNumbers", {S::wakeReason, std::nullopt, std::nullopt, "Lid", {}}, "Lid", "Lid"},
        {"nothing", {S::ramWired, std::nullopt, std::nullopt, std::nullopt, {}}, "-", "-"},
        {"hugeMemoryValueIsNoByteCount", {S::ramWired, 1e300, 0.5, std::nullopt, {}}, half, half},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.snapshot.formattedValue(), c.formatted) << c.name;
        EXPECT_EQ(c.snapshot.numericFormattedValue(), c.numeric) << c.name;
    }
    EXPECT_NE(half.find("50"), std::string::npos);
}

class SpacedPercentBackend : public platform::FormattingBackend {
  public:
    std::string localeIdentifier() const override { return "fr_FR"; }
    NumberSymbols numberSymbols() const override { return {",", "\u202f", "\u00a0%", "-"}; }
    platform::TemperatureUnit preferredTemperatureUnit() const override {
        return plain_.preferredTemperatureUnit();
    }
    std::string formatDate(const CalendarTime& time, std::string_view pattern) const override {
        return plain_.formatDate(time, pattern);
    }

  private:
    platform::PlainFormattingBackend plain_;
};

TEST(MonitorStatisticValueSnapshotTest, PercentTextHasNoWhiteSpaceInAnyLocale) {
    platform::FormattingBackend::install(std::make_shared<SpacedPercentBackend>());
    const std::string text = percentOf(0.5);
    platform::FormattingBackend::install(nullptr);
    EXPECT_EQ(text, "50%");
}

TEST(MonitorStatisticValueSnapshotTest, CodingLeavesOutAbsentFigures) {
    const Snapshot snapshot{S::cpuUsage, std::nullopt, std::nullopt, std::nullopt, Date{3}};
    const JSON json = coding::encodeValue(snapshot);
    EXPECT_EQ(json, JSON::parse(R"({"statistic": "cpuUsage", "updatedAt": 3.0})"));
    EXPECT_EQ(coding::decodeValue<Snapshot>(json), snapshot);
    const Snapshot full{S::ramWired, 1.5, 0.25, "x", Date{4}};
    EXPECT_EQ(coding::decodeValue<Snapshot>(coding::encodeValue(full)), full);
    EXPECT_THROW(coding::decodeValue<Snapshot>(JSON::parse(R"({"statistic": "cpuUsage"})")), DecodingError);
    EXPECT_THROW(coding::decodeValue<Snapshot>(JSON::parse(R"({"statistic": "cpu", "updatedAt": 0})")),
                 DecodingError);
}

}  // namespace
}  // namespace korvel
