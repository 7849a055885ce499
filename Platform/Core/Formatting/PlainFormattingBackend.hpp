#pragma once

#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace platform {

/// Fixed en_US conventions, without any locale library: what the daemon and the tests format with.
class PlainFormattingBackend final : public FormattingBackend {
public:
    std::string localeIdentifier() const override { return "en_US"; }
    NumberSymbols numberSymbols() const override { return {".", ",", "%", "-"}; }
    TemperatureUnit preferredTemperatureUnit() const override { return TemperatureUnit::fahrenheit; }
    std::string formatDate(const CalendarTime& time, std::string_view pattern) const override;
};

}  // namespace platform
