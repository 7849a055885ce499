#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QDate>
#include <QLocale>

#include "KorvelFoundation/Inventory/SystemInventorySnapshot.hpp"

namespace korvel::inventorypresentation {

/// The model-name and release-date tables by model identifier. Korvel ships none for Linux machines, so the
/// program passes empty tables and the helpers fall back to "Unknown".
struct InventoryTables {
    std::map<std::string, std::string> models;
    std::map<std::string, std::string> releases;  // "MMMM dd, yyyy" in English
};

/// The machine's product name: its own, the models table, the firmware's model name, the model identifier, the
/// computer name (the pretty host name), the host name, "Unknown".
std::string productName(const SystemInventorySnapshot& snapshot, const InventoryTables& tables = {});
/// The processor's name without trademark marks and "CPU ", with "2.30 GHz" spacing.
std::string processorName(const SystemInventorySnapshot& snapshot);
std::optional<std::string> modelNameFromTable(const SystemInventorySnapshot& snapshot, const InventoryTables& tables);
/// The machine's model as the hardware names it: the models table, the firmware's model name, the model
/// identifier; none without one (the computer's own name is no model).
std::optional<std::string> modelName(const SystemInventorySnapshot& snapshot, const InventoryTables& tables = {});
std::optional<QDate> releaseDate(const SystemInventorySnapshot& snapshot, const InventoryTables& tables);
std::string releaseDateDescription(const SystemInventorySnapshot& snapshot, const InventoryTables& tables = {},
                                   const QLocale& locale = QLocale());
/// The release year, 2010 when the release date is not known.
int releaseYear(const SystemInventorySnapshot& snapshot, const InventoryTables& tables = {});

/// (date text, origin text) decoded from a product serial number (4th character: year and half, 5th: week).
std::pair<std::string, std::string> manufactureDate(std::string_view serialNumber, int releaseYear,
                                                    const QLocale& locale = QLocale());
/// (date text, origin text) decoded from a 17-character logic-board serial number (4th character: year digit,
/// 5th and 6th: week, 7th: day offset).
std::pair<std::string, std::string> manufactureDateDescription(std::string_view boardSerialNumber,
                                                               const QLocale& locale = QLocale());
/// The manufacture date and origin the dashboard shows: the product serial number when it can be decoded, else
/// the logic-board serial number, else "Unknown" twice.
std::pair<std::string, std::string> manufactureInfo(const SystemInventorySnapshot& snapshot,
                                                    const InventoryTables& tables = {},
                                                    const QLocale& locale = QLocale());
/// Whether the serial-number decoders read this machine's numbering: only for a model of the tables, whose
/// maker numbers its machines so. A PC's serial number follows its own maker's scheme, which they would decode
/// into a wrong date and origin, so the dashboard leaves both rows out where this is false.
bool manufactureDecodingApplies(const SystemInventorySnapshot& snapshot, const InventoryTables& tables = {});
/// The factory named by a serial number's first two characters; "China" for the known fallback codes, else
/// "Unknown".
std::string factoryOrigin(std::string_view code);
/// The year part in the product name's parentheses ("Late 2015" of "iMac (Retina 5K, 27-inch, Late 2015)").
std::optional<std::string> productNameDetail(const SystemInventorySnapshot& snapshot,
                                             const InventoryTables& tables = {});
/// The operating system's text as the daemon read it from os-release ("Debian GNU/Linux 12 (bookworm) (Kernel
/// 6.1.0-18-amd64)"); "Unknown" with the version numbers when it read nothing.
std::string operatingSystemDescription(const SystemInventorySnapshot& snapshot);

/// The week-of-year rule of the date decoders: noon of the locale's first weekday of week `week` of `year`, where
/// week 1 holds 1 January (week 0 is the week before). None outside the calendar's range.
std::optional<QDate> dateOfWeek(int year, int week, const QLocale& locale);

}  // namespace korvel::inventorypresentation
