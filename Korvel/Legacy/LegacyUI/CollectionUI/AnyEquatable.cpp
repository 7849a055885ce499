/*
 * Compares and hashes texts by canonical equivalence, and extends equality and hashing to payloads
 * that may be absent. Texts go through NFC composition before they are hashed or found unequal, so
 * texts that compare equal also hash alike. ASCII text skips the conversion because composition
 * leaves it unchanged.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/AnyEquatable.hpp"

#include <string_view>

namespace korvel {

namespace detail {

namespace {
QString composed(const QString& text) { return text.normalized(QString::NormalizationForm_C); }
bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}
}  // namespace

std::size_t hashText(const std::string& text) {
    if (isAscii(text)) return std::hash<std::string_view>{}(text);
    return std::hash<std::string>{}(composed(QString::fromStdString(text)).toStdString());
}

std::size_t hashText(const QString& text) { return hashText(text.toStdString()); }

bool equalText(const std::string& a, const std::string& b) {
    if (a == b) return true;
    // One ASCII side is not enough to decide: U+212A (the Kelvin sign) composes to a plain "K" and
    // must equal it.
    if (isAscii(a) && isAscii(b)) return false;
    return composed(QString::fromStdString(a)) == composed(QString::fromStdString(b));
}

std::string canonicalText(const std::string& text) {
    if (isAscii(text)) return text;
    return composed(QString::fromStdString(text)).toStdString();
}

bool equalText(const QString& a, const QString& b) { return a == b || composed(a) == composed(b); }

}  // namespace detail

bool anyEquatableEqual(const std::optional<AnyEquatable>& left, const std::optional<AnyEquatable>& right) {
    if (!left) return !right;
    if (!right) return false;
    return left->isEqual(*right);
}

std::size_t anyEquatableHash(const std::optional<AnyEquatable>& value) {
    // Absent hashes to 0; a present value is mixed into a seed of 1.
    std::size_t seed = value ? 1 : 0;
    if (value) hashCombine(seed, value->hashValue());
    return seed;
}

}  // namespace korvel
