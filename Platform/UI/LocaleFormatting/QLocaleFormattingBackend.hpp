#pragma once

#include <QLocale>

#include "Platform/Core/Formatting/FormattingBackend.hpp"

namespace platform {

/// The user's locale, through QLocale: separators, percent and minus signs, the preferred temperature unit
/// (Fahrenheit where the locale measures in US units) and dates. The GUI programs install it at start-up with
/// FormattingBackend::install(std::make_shared<QLocaleFormattingBackend>()). Formatters call it from any thread:
/// the symbols are read once, and each date works on its own copy of the locale.
class QLocaleFormattingBackend final : public FormattingBackend {
public:
    explicit QLocaleFormattingBackend(QLocale locale = QLocale::system());

    std::string localeIdentifier() const override;
    NumberSymbols numberSymbols() const override;
    TemperatureUnit preferredTemperatureUnit() const override;
    std::string formatDate(const CalendarTime& time, std::string_view pattern) const override;

private:
    QLocale locale_;
    std::string identifier_;
    NumberSymbols symbols_;
    TemperatureUnit preferredUnit_;
};

}  // namespace platform
