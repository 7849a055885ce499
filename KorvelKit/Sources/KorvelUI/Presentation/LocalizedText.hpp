#pragma once

#include <map>
#include <string>
#include <string_view>

namespace korvel {

// The widget layer's translatable texts. A program installs the table of the user's language once, before the
// first text is shown; a key the table lacks (or no table at all) shows the English text given with it. Each
// text is looked up once and kept for the life of the process, so a later change of language shows at the next
// launch. Safe from any thread.
struct LocalizedText {
    static void install(std::map<std::string, std::string> table);
    static const std::string& text(std::string_view key, std::string_view english);
};

}  // namespace korvel
