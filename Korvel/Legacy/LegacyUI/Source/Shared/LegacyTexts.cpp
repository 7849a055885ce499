#include "Korvel/Legacy/LegacyUI/Source/Shared/LegacyTexts.hpp"

#include <QCoreApplication>

namespace korvel::legacytext {

namespace {
std::string text(const char* key, const char* english) {
    // A translation installed for the key wins; otherwise the English text.
    const QString translated = QCoreApplication::translate("Localizable", key);
    return translated == QString::fromLatin1(key) ? std::string(english) : translated.toStdString();
}
}  // namespace

std::string yes() { return text("general_yes", "Yes"); }
std::string no() { return text("general_no", "No"); }
std::string aboutMadeBy() { return text("about_made_by", "Designed and developed by"); }

}  // namespace korvel::legacytext
