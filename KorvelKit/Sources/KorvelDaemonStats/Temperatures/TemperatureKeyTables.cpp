/*
 * Names and categorises controller temperature keys. Two fixed sets of rows, one for Intel and one
 * for Apple Silicon, are expanded into a single lookup map, with the host deciding which set takes
 * precedence. A channel is then tried against the M1 core names, the map and finally the key's
 * second letter, from the most specific source to the least. The tables do not change after
 * construction, so one shared instance can serve all callers.
 */
#include "KorvelDaemonStats/Temperatures/TemperatureKeyTables.hpp"

#include <sstream>

namespace korvel {

namespace {

using C = TemperatureCategory;

// Splits on any run of whitespace, which is why key lists that continue in a second string literal
// need a blank at the join.
std::vector<std::string> words(const char* text) {
    std::istringstream stream(text);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

TemperatureKeyGroup group(const char* name, C category, const char* keys) { return {words(keys), name, category}; }

// Every four-character key a pattern stands for.
std::vector<std::string> expand(const std::string& pattern) {
    // A pattern without '%' stands for itself. Otherwise it gives ten keys, and every '%' in it
    // takes the same digit: "TA%P" becomes TA0P to TA9P.
    if (pattern.find('%') == std::string::npos) return {pattern};
    std::vector<std::string> keys;
    for (char digit = '0'; digit <= '9'; ++digit) {
        std::string key = pattern;
        for (char& c : key) {
            if (c == '%') c = digit;
        }
        keys.push_back(key);
    }
    return keys;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

const std::vector<TemperatureKeyGroup>& TemperatureKeyTables::intelGroups() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. A key may be listed both literally and through a pattern, as TC0c is by "TC%c";
    // the constructor keeps the first entry.
    static const std::vector<TemperatureKeyGroup> groups{
        group("CPU", C::cpu,
              "TC0D TC0H TC0P TC1C TC2C TC3C TC4C TC5C TC6C TC7C TC8C TC0F TCXC TCXc TCAH TCAD TCBH TCBD TC1P TC1H "
              "TC1D TC1F TC0E TC1E TCSA TCSc TC0c TC1c TC2c TC3c TC0p TC%c TC%C"),
        group("GPU", C::gpu, "TCGC TCGc TG0D TG0H TG0P Tg05 Tg0D Tg0L Tg0T"),
        group("Memory", C::memory,
              "TMAP TM1S TM9S TM0P TM1P TM2P TM3P TM4P TM5P TM6P TM7P TM8P TM9P TM0p TM1p TM2p TM3p TM0S TM8S"),
        group("Storage", C::storage, "TH0P TH1P TH2P TH3P TH0A TH1a TH1b TH%A TH%B TH%C"),
        group("Logic Board", C::logicBoard, "TN0H TN0C TN0P TN1P TN0D TPCD Tm0P TP0P TP0D Tb0P Th0H Th1H Th2H"),
        group("Enclosure", C::enclosure, "TB0T TB1T TB2T TB3T Ts0S TaLC TaRC TaLP TaRF"),
        group("Ambient", C::ambient, "TA0P TA1P TALP TA%P"),
        group("Palm Rest", C::palmRest, "Ts0P Ts1P"),
        group("Thunderbolt", C::thunderbolt, "TTLD TTRD TI%P"),
        group("Wi-Fi", C::wifi, "TW0P"),
        group("Screen", C::screen, "TL0P"),
        group("Power Supply", C::psu, "Tp0P Tp1P Tp2P Tp3P Tp4P Tp5P Tp0C"),
        group("Optical Drive", C::optical, "TO0P"),
    };
    return groups;
}

const std::vector<TemperatureKeyGroup>& TemperatureKeyTables::appleSiliconGroups() {
    // Some keys also occur in the Intel rows with another meaning. Tp0P is a CPU key here and a
    // power supply key there. The last two rows share the enclosure category but keep names of
    // their own.
    static const std::vector<TemperatureKeyGroup> groups{
        group("CPU", C::cpu,
              "Te0i Te1i Te2i Te3i Te4i Te5i Te6i Te7i Tp0i Tp1i Tp2i Tp3i Tp4i Tp5i Tp6i Tp7i Tp8i Tp9i Tp09 Tp0T "
              "Tp01 Tp05 Tp0D Tp0H Tp0L Tp0P Tp0X Tp0b"),
        group("SoC", C::soc, "Ta1i Ts0i Ts1i Ts2i Ts3i Ts4i Ts5i"),
        group("GPU", C::gpu, "Tg1i Tg2i Tg3i Tg4i Tg05 Tg0D Tg0L Tg0T"),
        group("Battery", C::battery, "TG0B TG1B TG2B TG0C TG0V TG0H TB1T TB2T"),
        group("Storage", C::storage, "TN0n TN1n TN2n"),
        group("Thunderbolt", C::thunderbolt, "Th0i Th1i Th2i"),
        group("Wi-Fi", C::wifi, "TP1w TP2w TP3w"),
        group("Palm Rest", C::palmRest, "TR1l TR2l"),
        group("Logic Board", C::logicBoard, "TP1b TP2b TP3b TP4b TP5b TP6b TP7b TP8b"),
        group("Power Supply", C::psu, "TR1b TR2b TR3b TR4b TR5b TR6b TR7b TR8b TP1l"),
        group("Die Sensor", C::enclosure, "TR1d TR2d TR3d TR4d TR5d"),
        group("Device Sensor", C::enclosure, "TP1d TP2d TP3d TP4d TP5d TP6d TP7d TP8d"),
    };
    return groups;
}

TemperatureKeyTables::TemperatureKeyTables(const TemperatureHost& host) {
    const auto& native = host.isAppleSilicon ? appleSiliconGroups() : intelGroups();
    const auto& foreign = host.isAppleSilicon ? intelGroups() : appleSiliconGroups();
    // The native rows must go in first, because the map keeps the first definition of a key. Tp0P
    // thus becomes "CPU" on Apple Silicon and "Power Supply" elsewhere, while keys found only in
    // the foreign rows still get a name.
    for (const auto* groups : {&native, &foreign}) {
        for (const TemperatureKeyGroup& row : *groups) {
            for (const std::string& pattern : row.keys) {
                for (const std::string& key : expand(pattern)) {
                    // Keys are matched whole and have four characters, so an entry of another
                    // length is left out.
                    if (key.size() != 4) continue;
                    definitions_.try_emplace(key, TemperatureDefinition{row.name, row.category});
                }
            }
        }
    }
    // These names are kept apart from the definitions, which already hold the same keys under the
    // plain group name "CPU".
    if (host.cpuBrandString.find("M1") != std::string::npos) {
        m1CoreNames_ = {
            {"Tp01", "CPU performance core 1"}, {"Tp05", "CPU performance core 2"},
            {"Tp0D", "CPU performance core 3"}, {"Tp0H", "CPU performance core 4"},
            {"Tp0L", "CPU performance core 5"}, {"Tp0P", "CPU performance core 6"},
            {"Tp0X", "CPU performance core 7"}, {"Tp0b", "CPU performance core 8"},
            {"Tp09", "CPU efficiency core 1"},  {"Tp0T", "CPU efficiency core 2"},
        };
    }
}

std::shared_ptr<const TemperatureKeyTables> TemperatureKeyTables::system() {
    // The host is read once, on the first call, and initialisation of a static local is
    // thread-safe. Every caller shares the same constant tables.
    static const auto tables = std::make_shared<const TemperatureKeyTables>(TemperatureHost::read());
    return tables;
}

std::optional<TemperatureCategory> TemperatureKeyTables::keyPrefixCategory(std::string_view key) {
    // The length check also makes reading key[1] valid for an empty key.
    if (key.size() != 4) return std::nullopt;
    switch (key[1]) {
    case 'C': case 'c': return C::cpu;
    case 'G': case 'g': return C::gpu;
    case 'M': case 'm': return C::memory;
    case 'A': case 'a': return C::ambient;
    // Case matters for some letters: 's' gives SoC, while 'S' falls through to no category.
    case 's': return C::soc;
    case 'h': case 'H': return C::thunderbolt;
    case 'B': return C::enclosure;
    case 'N': case 'n': return C::logicBoard;
    case 'L': case 'l': return C::screen;
    case 'W': case 'w': return C::wifi;
    case 'O': case 'o': return C::optical;
    default: return std::nullopt;
    }
}

std::optional<TemperatureChannel> TemperatureKeyTables::makeChannel(const SMCReader::Channel& channel) const {
    const std::string& type = channel.type;
    // Accepts floats, integers and four-character types with 'p' in second place, such as "sp78"
    // and "fpe2". Types such as "flag" are turned away, whatever their key.
    const bool numeric = startsWith(type, "flt") || startsWith(type, "ui") || startsWith(type, "si") ||
                         (type.size() == 4 && type[1] == 'p');
    if (!numeric) return std::nullopt;
    TemperatureChannel result{channel.key, channel.type, channel.size, {}, C::other};
    // Must come before the definitions: on an M1, Tp0P is named "CPU performance core 6" here,
    // where the general lookup would give "CPU (Tp0P)".
    if (const auto core = m1CoreNames_.find(channel.key); core != m1CoreNames_.end()) {
        result.name = core->second;
        result.category = C::cpu;
        return result;
    }
    // Must come before the guess by letter: TG0B is a battery key in the rows, but its 'G' alone
    // would make it a GPU key.
    if (const auto definition = definitions_.find(channel.key); definition != definitions_.end()) {
        result.name = definition->second.name + " (" + channel.key + ")";
        result.category = definition->second.category;
        return result;
    }
    // Covers keys that no row lists: TM5x becomes "Memory (TM5x)". Without a known letter the
    // channel is dropped, not filed under other.
    if (const auto category = keyPrefixCategory(channel.key)) {
        result.name = std::string(displayName(*category)) + " (" + channel.key + ")";
        result.category = *category;
        return result;
    }
    return std::nullopt;
}

}  // namespace korvel
