/*
 * Turns an inventory snapshot into the texts shown for a machine: its names, release date,
 * manufacture date and origin, and operating system. The functions keep no state; they work from
 * their arguments and the localized strings, so they can be called in any order. Names fall
 * through a chain of sources until one is present. For manufacture data, manufactureInfo picks one
 * of two serial-number decoders; both take the origin from factoryOrigin and the date from
 * dateOfWeek, and the release year settles which decade a product serial means.
 */
#include "Korvel/New/Stores/SystemInventoryPresentation.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel::inventorypresentation {

namespace L = LocalizedString;

namespace {

// Each pair of letters is one year from 2010, the first letter for the first half and the second
// for the second half. Order and length matter, since manufactureDate computes with the index.
constexpr std::string_view kYearAlphabet = "CDFGHJKLMNPQRSTVWXYZ";
// The index is the week within the half year, counted from 0. It differs from the year alphabet in
// more than the digits: S and Z are absent.
constexpr std::string_view kWeekAlphabet = "123456789CDFGHJKLMNPQRTVWXY";
constexpr std::string_view kDateFormat = "dd MMMM, yyyy";

// The search resumes behind the inserted text, so replacing "GHz" with " GHz" does not match its
// own result again. An empty `from` would match everywhere and never end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Only white space starts a new word, and the rest of each word is lowered: "LATE 2015" becomes
// "Late 2015".
std::string capitalizedWords(const QString& text) {
    QString out = text;
    bool wordStart = true;
    for (auto& c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else {
            c = wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        }
    }
    return out.toStdString();
}

std::string formatted(const QDate& date, const QLocale& locale) {
    return locale.toString(date, QString::fromLatin1(kDateFormat.data(), qsizetype(kDateFormat.size()))).toStdString();
}

// Accepts the text only if the number uses all of it: "05" gives 5, while "1A", an empty text and
// a value too large for int give none.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

struct OriginRow {
    // Rows with fewer than four codes leave the remaining entries empty; factoryOrigin skips
    // those, so an empty code cannot match them.
    std::array<std::string_view, 4> codes;
    // A function rather than a string, so the localized text is fetched when a row matches and not
    // while the table is being initialised.
    const std::string& (*text)();
};

// "7J" appears in two rows; the first (Hon Hai) wins.
const std::array<OriginRow, 20> kOriginRows{{
    {{"FC"}, L::systemInfoOriginFountainColorado},
    {{"F", "D2", "F3"}, L::systemInfoOriginFremontCalifornia},
    {{"F5"}, L::systemInfoOriginAustinTexas},
    {{"XA", "XB", "QP", "G8"}, L::systemInfoOriginUsa},
    {{"RN"}, L::systemInfoOriginMexico},
    {{"CK", "DG"}, L::systemInfoOriginCork},
    {{"VM"}, L::systemInfoOriginFoxconnPardubice},
    {{"SG", "E"}, L::systemInfoOriginSingapore},
    {{"MB"}, L::systemInfoOriginMalaysia},
    {{"PT", "CY"}, L::systemInfoOriginKorea},
    {{"EE", "QT", "UV"}, L::systemInfoOriginTaiwan},
    {{"FK", "F1", "F2", "FV"}, L::systemInfoOriginFoxconnZhengzhou},
    {{"W8"}, L::systemInfoOriginShanghai},
    {{"DL", "DM"}, L::systemInfoOriginFoxconnChina},
    {{"DN"}, L::systemInfoOriginFoxconnChengdu},
    {{"YM", "7J"}, L::systemInfoOriginHonhaiFoxconn},
    {{"C0"}, L::systemInfoOriginTechcomQuanta},
    {{"C3", "C4", "C6", "7J"}, L::systemInfoOriginFoxconnShenzhen},
    {{"C7"}, L::systemInfoOriginPentragonShanghai},
    {{"RM"}, L::systemInfoOriginRefurbished},
}};

constexpr std::array<std::string_view, 33> kChinaFallback{
    "C1", "C2", "C8", "17", "1C", "1G", "2C", "2Z", "32", "3K", "4J", "4H", "4R", "4X", "5K", "5U", "6C",
    "6F", "6U", "WQ", "F7", "7K", "7L", "7T", "8B", "8H", "8K", "8L", "9C", "9E", "9G", "DX", "DY"};

}  // namespace

std::optional<std::string> modelNameFromTable(const SystemInventorySnapshot& snapshot, const InventoryTables& tables) {
    if (!snapshot.machine.modelIdentifier) return std::nullopt;
    const auto found = tables.models.find(*snapshot.machine.modelIdentifier);
    if (found == tables.models.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> modelName(const SystemInventorySnapshot& snapshot, const InventoryTables& tables) {
    // An empty name counts as missing here, and the next source is tried.
    for (auto name : {modelNameFromTable(snapshot, tables), snapshot.machine.modelName, snapshot.machine.modelIdentifier})
        if (name && !name->empty()) return name;
    return std::nullopt;
}

std::string productName(const SystemInventorySnapshot& snapshot, const InventoryTables& tables) {
    // The other platform's profiler cache has no Linux counterpart, so that step never gives a name here.
    if (snapshot.machine.appleProductName) return *snapshot.machine.appleProductName;
    if (auto model = modelNameFromTable(snapshot, tables)) return *model;
    if (snapshot.machine.modelName) return *snapshot.machine.modelName;
    if (snapshot.machine.modelIdentifier) return *snapshot.machine.modelIdentifier;
    // The computer's own name: the pretty host name, else the host name.
    if (snapshot.operatingSystem.computerName && !snapshot.operatingSystem.computerName->empty())
        return *snapshot.operatingSystem.computerName;
    if (snapshot.operatingSystem.hostName && !snapshot.operatingSystem.hostName->empty())
        return *snapshot.operatingSystem.hostName;
    return L::generalUnknown();
}

std::string processorName(const SystemInventorySnapshot& snapshot) {
    // The steps run in order on one string: "Intel(R) Core(TM) i7-4770HQ CPU @ 2.20GHz" ends as
    // "Intel Core i7 4770HQ 2.20 GHz". "CPU " and "@ " are removed with their trailing space so
    // that no double space remains.
    std::string name = snapshot.cpu.name ? *snapshot.cpu.name : L::generalUnknown();
    replaceAll(name, "(R)", "");
    replaceAll(name, "(TM)", "");
    replaceAll(name, "CPU ", "");
    replaceAll(name, "GHz", " GHz");
    replaceAll(name, "-", " ");
    replaceAll(name, "@ ", "");
    return name;
}

std::optional<QDate> releaseDate(const SystemInventorySnapshot& snapshot, const InventoryTables& tables) {
    if (!snapshot.machine.modelIdentifier) return std::nullopt;
    const auto found = tables.releases.find(*snapshot.machine.modelIdentifier);
    if (found == tables.releases.end()) return std::nullopt;
    // The table's month names are English, so they are parsed with a fixed locale and not the
    // user's. Text that does not parse gives an invalid date, reported as none.
    const QDate date = QLocale(QLocale::English, QLocale::UnitedStates)
                           .toDate(QString::fromStdString(found->second), QStringLiteral("MMMM dd, yyyy"));
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::string releaseDateDescription(const SystemInventorySnapshot& snapshot, const InventoryTables& tables,
                                   const QLocale& locale) {
    const auto date = releaseDate(snapshot, tables);
    if (!date) return L::systemInfoReleaseDateUnknown();
    // Some locales write month names in lower case; French "mars" is shown as "Mars".
    return capitalizedWords(QString::fromStdString(formatted(*date, locale)));
}

int releaseYear(const SystemInventorySnapshot& snapshot, const InventoryTables& tables) {
    const auto date = releaseDate(snapshot, tables);
    // 2010 is also the first year manufactureDate can decode, so an unknown release date leaves
    // its decoded year unshifted.
    return date ? date->year() : 2010;
}

std::optional<QDate> dateOfWeek(int year, int week, const QLocale& locale) {
    const QDate newYear(year, 1, 1);
    if (!newYear.isValid()) return std::nullopt;
    const int firstDay = int(locale.firstDayOfWeek());  // 1 Monday ... 7 Sunday
    // Days from the start of the week back to 1 January. In 2020 that day was a Wednesday (3):
    // with Monday first, back is 2 and week 1 starts on 30 December 2019; with Sunday first, back
    // is 3 and it starts on 29 December.
    const int back = (newYear.dayOfWeek() - firstDay + 7) % 7;
    const QDate date = newYear.addDays(-back + 7 * qint64(week - 1));
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::pair<std::string, std::string> manufactureDate(std::string_view serialNumber, int releaseYear,
                                                    const QLocale& locale) {
    // Taken before the date checks, so a serial whose date cannot be read still reports its
    // origin.
    std::string origin = factoryOrigin(serialNumber.substr(0, std::min<std::size_t>(2, serialNumber.size())));
    if (serialNumber.size() < 5) return {L::generalUnknown(), origin};
    const auto i = kYearAlphabet.find(serialNumber[3]);
    const auto j = kWeekAlphabet.find(serialNumber[4]);
    if (i == std::string_view::npos || j == std::string_view::npos) return {L::generalUnknown(), origin};
    // An odd year index means the second half, 26 weeks later. The week is one too low at this
    // point, because the index starts at 0; the seven days added at the end make up for it.
    const int week = int(j) + (i % 2 == 1 ? 26 : 0);
    // The letters repeat every ten years, so the year moves up by decades until it is no earlier
    // than the release. H (index 4) gives 2012, or 2022 for a model released in 2020.
    int year = 2010 + int(i) / 2;
    while (year < releaseYear) year += 10;
    const auto date = dateOfWeek(year, week, locale);
    if (!date) return {L::generalUnknown(), origin};
    // With H and C as the 4th and 5th characters and no decade shift, week 9 of 2012 starts on 20
    // February when weeks begin on Monday, and the result is 27 February 2012.
    return {formatted(date->addDays(7), locale), origin};
}

std::pair<std::string, std::string> manufactureDateDescription(std::string_view boardSerialNumber,
                                                               const QLocale& locale) {
    const auto& serial = boardSerialNumber;
    std::string origin = factoryOrigin(serial.substr(0, std::min<std::size_t>(2, serial.size())));
    // The day offset is the 7th character, after the two week digits.
    if (serial.size() < 7) return {L::generalUnknown(), origin};
    const auto yearDigit = wholeNumber(serial.substr(3, 1));
    const auto week = wholeNumber(serial.substr(4, 2));
    const auto offset = wholeNumber(serial.substr(6, 1));
    if (!yearDigit || !week || !offset) return {L::generalUnknown(), origin};
    // A single digit holds the year, so only 2020 to 2029 can be expressed.
    const auto date = dateOfWeek(2020 + *yearDigit, *week, locale);
    if (!date) return {L::generalUnknown(), origin};
    // An offset of 0 counts as 1, and 8 or 9 as 7. Year digit 1, week 05 and offset 3 give 25
    // January 2021 plus three days, 28 January, when weeks begin on Monday.
    return {formatted(date->addDays(std::clamp(*offset, 1, 7)), locale), origin};
}

std::pair<std::string, std::string> manufactureInfo(const SystemInventorySnapshot& snapshot,
                                                    const InventoryTables& tables, const QLocale& locale) {
    const auto& serial = snapshot.machine.serialNumber;
    // The choice rests on length alone. Once a product serial passes, its result is final: the
    // board serial is not tried, even if the date comes back unknown.
    if (serial && serial->size() > 5 && serial->size() != 10)
        return manufactureDate(*serial, releaseYear(snapshot, tables), locale);
    const auto& board = snapshot.machine.mlbSerialNumber;
    if (board && board->size() == 17) return manufactureDateDescription(*board, locale);
    return {L::generalUnknown(), L::generalUnknown()};
}

bool manufactureDecodingApplies(const SystemInventorySnapshot& snapshot, const InventoryTables& tables) {
    const auto& model = snapshot.machine.modelIdentifier;
    // With the default empty tables this is false for every machine. manufactureInfo does not ask
    // it, so callers have to check first.
    return model && !model->empty() && tables.models.count(*model) != 0;
}

// Codes are compared whole, so "F" matches only a one-character code and not every code beginning
// with F. Named rows are searched before the fallback list, and the first match wins.
std::string factoryOrigin(std::string_view code) {
    for (const auto& row : kOriginRows)
        for (const auto candidate : row.codes)
            if (!candidate.empty() && candidate == code) return row.text();
    if (std::find(kChinaFallback.begin(), kChinaFallback.end(), code) != kChinaFallback.end())
        return L::systemInfoOriginChina();
    return L::generalUnknown();
}

std::optional<std::string> productNameDetail(const SystemInventorySnapshot& snapshot, const InventoryTables& tables) {
    const std::string name = productName(snapshot, tables);
    const auto open = name.find('(');
    if (open == std::string::npos) return std::nullopt;
    // Only the first pair of parentheses is read; a name without a closed pair has no detail.
    const auto close = name.find(')', open + 1);
    if (close == std::string::npos) return std::nullopt;
    const QString inside = QString::fromStdString(name.substr(open + 1, close - open - 1));
    for (QString piece : inside.split(QLatin1Char(','))) {
        piece = piece.trimmed();
        while (!piece.isEmpty() && piece.front().isPunct()) piece.remove(0, 1);
        while (!piece.isEmpty() && piece.back().isPunct()) piece.chop(1);
        // The year must be a word of its own: in "Retina 5K, 27-inch, Late 2015" neither "5K" nor
        // "27-inch" converts to a number, and 2015 selects the whole piece "Late 2015".
        for (const auto& word : piece.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int number = word.toInt(&ok);
            if (ok && number >= 2001 && number <= 2199) return capitalizedWords(piece);
        }
    }
    return std::nullopt;
}

std::string operatingSystemDescription(const SystemInventorySnapshot& snapshot) {
    const auto& os = snapshot.operatingSystem;
    if (!os.versionString.empty()) return os.versionString;
    std::string text = L::generalUnknown() + " " + std::to_string(os.majorVersion) + "." +
                       std::to_string(os.minorVersion);
    // A patch number of 0 is left out: 12, 0, 0 reads "Unknown 12.0", and 12, 0, 3 reads "Unknown
    // 12.0.3".
    if (os.patchVersion != 0) text += "." + std::to_string(os.patchVersion);
    return text;
}

}  // namespace korvel::inventorypresentation
