/*
 * Holds the process-wide formatting backend and puts plain numbers into its locale's form. Access
 * to the shared pointer goes through one mutex, and callers get their own reference to the
 * backend.
 */
#include "Platform/Core/Formatting/FormattingBackend.hpp"

#include <mutex>

#include "Platform/Core/Formatting/PlainFormattingBackend.hpp"

namespace platform {

namespace {
std::mutex& backendMutex() {
    static std::mutex mutex;
    return mutex;
}
// Use the returned reference only while holding backendMutex(). The plain backend is created on
// first use.
std::shared_ptr<const FormattingBackend>& installedBackend() {
    static std::shared_ptr<const FormattingBackend> backend = std::make_shared<PlainFormattingBackend>();
    return backend;
}
}  // namespace

std::shared_ptr<const FormattingBackend> FormattingBackend::current() {
    std::lock_guard lock(backendMutex());
    // The copy keeps this backend alive for the caller even if install() replaces it meanwhile.
    return installedBackend();
}

void FormattingBackend::install(std::shared_ptr<const FormattingBackend> backend) {
    if (!backend) backend = std::make_shared<PlainFormattingBackend>();
    std::lock_guard lock(backendMutex());
    installedBackend() = std::move(backend);
}

std::string FormattingBackend::localizeNumber(std::string_view plain, bool grouping) const {
    const NumberSymbols symbols = numberSymbols();
    std::string out;
    if (!plain.empty() && plain.front() == '-') {
        out += symbols.minusSign;
        plain.remove_prefix(1);
    }
    const auto point = plain.find('.');
    const std::string_view whole = plain.substr(0, point);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A separator goes wherever a multiple of three digits remains: in "1234" that is before
        // the 2, with three left, giving "1,234" with a comma.
        if (grouping && i > 0 && (whole.size() - i) % 3 == 0) out += symbols.groupingSeparator;
        out += whole[i];
    }
    if (point != std::string_view::npos) {
        out += symbols.decimalSeparator;
        out += plain.substr(point + 1);
    }
    return out;
}

}  // namespace platform
