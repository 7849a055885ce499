/*
 * Answers the formatters' questions from one QLocale. The identifier, symbols and temperature unit
 * are worked out in the constructor and handed back as stored; only dates go to the locale at each
 * call.
 */
#include "Platform/UI/LocaleFormatting/QLocaleFormattingBackend.hpp"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform {

// The other members read locale_, not the moved-from parameter, so locale_ must stay declared
// first in the class.
QLocaleFormattingBackend::QLocaleFormattingBackend(QLocale locale)
    : locale_(std::move(locale)),
      identifier_(locale_.name().toStdString()),
      symbols_{locale_.decimalPoint().toStdString(), locale_.groupSeparator().toStdString(),
               locale_.percent().toStdString(), locale_.negativeSign().toStdString()},
      preferredUnit_(locale_.measurementSystem() == QLocale::ImperialUSSystem ? TemperatureUnit::fahrenheit
                                                                               : TemperatureUnit::celsius) {}

std::string QLocaleFormattingBackend::localeIdentifier() const { return identifier_; }

FormattingBackend::NumberSymbols QLocaleFormattingBackend::numberSymbols() const { return symbols_; }

TemperatureUnit QLocaleFormattingBackend::preferredTemperatureUnit() const { return preferredUnit_; }

// The calendar fields are used as given, with no shift between time zones. The pattern's length is
// passed along because a string_view need not end in a null.
std::string QLocaleFormattingBackend::formatDate(const CalendarTime& time, std::string_view pattern) const {
    const QDateTime dateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
    const QLocale locale = locale_;
    return locale.toString(dateTime, QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size())))
        .toStdString();
}

}  // namespace platform
