#include "KorvelUI/LocalizedUIString.hpp"

#include "KorvelUI/Presentation/LocalizedText.hpp"

namespace korvel::LocalizedUIString {

// LocalizedText keeps each answer for the life of the process and is safe from any thread.
#define KORVEL_UI_STRING_DEFINE(member, key, english) \
    const std::string& member() { return LocalizedText::text(key, english); }
KORVEL_UI_STRINGS(KORVEL_UI_STRING_DEFINE)
#undef KORVEL_UI_STRING_DEFINE

const std::vector<Entry>& entries() {
#define KORVEL_UI_STRING_ENTRY(member, key, english) Entry{key, english},
    static const std::vector<Entry> all{KORVEL_UI_STRINGS(KORVEL_UI_STRING_ENTRY)};
#undef KORVEL_UI_STRING_ENTRY
    return all;
}

}  // namespace korvel::LocalizedUIString
