/*
 * Small free functions that share no state: they pick an unused name, clean a file name, check an
 * e-mail address, format an optional number and time a piece of work. The address check cuts the
 * text at the "@" and at the last dot and tests the characters of each part in plain passes. The
 * timing function averages its runs and hands the figures to the report builder, which only makes
 * text and can be called without running anything.
 */
#include "BrenlowFoundation/FileSystem/SmallHelpers.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "BrenlowFoundation/FileSystem/DoubleDescription.hpp"

namespace brenlow {
namespace {

bool isLocalPartCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '%' || c == '+' || c == '-';
}
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDomainCharacter(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Linear check of ^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64}$ (no backtracking, so no input is too long).
bool isEmailAddress(std::string_view text) {
    // The cut is at the first "@"; a second one lands in the domain part and is refused there, as
    // it is no domain character.
    const auto at = text.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    const auto local = text.substr(0, at);
    const auto domain = text.substr(at + 1);
    if (!std::all_of(local.begin(), local.end(), isLocalPartCharacter)) return false;
    if (!std::all_of(domain.begin(), domain.end(), isDomainCharacter)) return false;
    // Letters are domain characters too, so the final label is what follows the last dot.
    const auto dot = domain.rfind('.');
    // Refuses a domain without a dot, the empty one included, and one with nothing before its last
    // dot, as in "a@.com".
    if (dot == std::string_view::npos || dot == 0) return false;
    const auto label = domain.substr(dot + 1);
    return label.size() >= 2 && label.size() <= 64 && std::all_of(label.begin(), label.end(), isLetter);
}

}  // namespace

std::string uniqueName(const std::vector<std::string>& existing, std::string_view separator, std::string_view base) {
    auto taken = [&existing](const std::string& name) {
        return std::find(existing.begin(), existing.end(), name) != existing.end();
    };
    // Each candidate is built from the base again, not from the one before: with "Log" and "Log-1"
    // taken and "-" as separator, the result is "Log-2".
    std::string candidate(base);
    for (unsigned long long counter = 1; taken(candidate); ++counter)
        candidate = std::string(base) + std::string(separator) + std::to_string(counter);
    return candidate;
}

std::string fileNameComponent(std::string text) {
    for (char& c : text) {
        // Bytes of multi-byte UTF-8 characters are 0x80 and up; as signed chars they would be
        // negative and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) c = '-';
    }
    // Runs after the slashes are replaced, and changes the first dot alone: "../x" becomes "..-x",
    // then "-.-x".
    if (!text.empty() && text.front() == '.') text.front() = '-';
    return text;
}

std::function<bool(std::string_view)> emailAddressPredicate() { return isEmailAddress; }

std::optional<std::string> optionalString(const platform::NumberFormatter& formatter, std::optional<double> value) {
    if (!value) return std::nullopt;
    return formatter.string(*value);
}

std::string measureReport(const std::optional<std::string>& name, long long count, double average) {
    std::string averageText = doubleDescription(average);
    if (const auto e = averageText.find_first_of("eE"); e != std::string::npos)
        averageText.replace(e, 1, " \u00D7 10^");
    const std::string indent = name ? "\t" : "";
    std::string report;
    if (name) report += *name + " \u25BF\n";
    report += indent + "Execution time: " + averageText + "s\n";
    report += indent + "Number of tests: " + std::to_string(count) + "\n\n";
    return report;
}

double measure(const std::optional<std::string>& name, long long count, bool print,
               const std::function<void()>& setup, const std::function<void()>& body) {
    if (count < 1) {
        std::fputs("Number of tests must be greater than 0\n", stderr);
        std::abort();
    }
    double total = 0;
    for (long long i = 0; i < count; ++i) {
        if (setup) setup();
        // The clock starts after the setup, so only the body is timed; it is a steady clock, which
        // changes to the system time do not disturb.
        const auto start = std::chrono::steady_clock::now();
        if (body) body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double average = total / static_cast<double>(count);
    if (print) std::cout << measureReport(name, count, average) << std::flush;
    return average;
}

}  // namespace brenlow
