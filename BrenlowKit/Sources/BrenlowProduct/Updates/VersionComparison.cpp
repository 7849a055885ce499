#include "BrenlowProduct/Updates/VersionComparison.hpp"

namespace brenlow {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// The digit run that starts at `at`, without its leading zeros; `at` moves past the run.
std::string_view digitRun(std::string_view text, size_t& at) {
    const size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    std::string_view run = text.substr(start, at - start);
    while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
    return run;
}

}  // namespace

std::strong_ordering compareVersionText(std::string_view left, std::string_view right) {
    size_t l = 0, r = 0;
    while (l < left.size() && r < right.size()) {
        if (isDigit(left[l]) && isDigit(right[r])) {
            const std::string_view a = digitRun(left, l);
            const std::string_view b = digitRun(right, r);
            // Without leading zeros the longer run is the larger number; equal lengths compare digit by digit.
            if (a.size() != b.size()) return a.size() <=> b.size();
            if (const auto order = a.compare(b) <=> 0; order != 0) return order;
            continue;
        }
        if (left[l] != right[r])
            return static_cast<unsigned char>(left[l]) <=> static_cast<unsigned char>(right[r]);
        ++l;
        ++r;
    }
    return (left.size() - l == 0 ? 0 : 1) <=> (right.size() - r == 0 ? 0 : 1);
}

bool isNewerVersion(const ProgramVersion& candidate, const ProgramVersion& running) {
    const auto versions = compareVersionText(candidate.version, running.version);
    if (versions != 0) return versions > 0;
    return compareVersionText(candidate.build, running.build) > 0;
}

}  // namespace brenlow
