/*
 * Turns the bytes of an update feed into checked items and picks the one to offer. parse() is
 * strict: a single bad item rejects the whole feed with an UpdateError, so the items it returns
 * have their required texts and a length in range. newestApplicable() then filters them by
 * architecture and version. Nothing here checks signatures; the caller does that before parsing.
 */
#include "BrenlowProduct/Updates/UpdateFeed.hpp"

#include <nlohmann/json.hpp>

#include "BrenlowProduct/Updates/UpdateConfiguration.hpp"
#include "BrenlowProduct/Updates/VersionComparison.hpp"

namespace brenlow::UpdateFeed {

namespace {

// Never returns, so the callers can use a value right after their test. The reason completes the
// sentence, as in "The update information is not valid: it is too large."
[[noreturn]] void malformed(const std::string& why) {
    throw UpdateError(UpdateErrorCode::malformedFeed, "The update information is not valid: " + why + ".");
}

// A missing key, a value that is not text and an empty text are all refused.
std::string requiredText(const nlohmann::json& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end() || !found->is_string()) malformed(std::string("an item has no text \"") + key + "\"");
    auto text = found->get<std::string>();
    if (text.empty()) malformed(std::string("an item has an empty \"") + key + "\"");
    return text;
}

UpdateItem parseItem(const nlohmann::json& json) {
    if (!json.is_object()) malformed("an item is not an object");
    UpdateItem item;
    item.displayVersionString = requiredText(json, "version");
    item.versionString = requiredText(json, "build");
    item.url = requiredText(json, "url");
    if (!UpdateConfiguration::isAcceptableAddress(item.url)) malformed("a package address is not https");
    item.signature = requiredText(json, "signature");
    const auto length = json.find("length");
    // The parser marks only whole numbers from zero up as unsigned, so -5, 12.5 and "12" are
    // refused here.
    if (length == json.end() || !length->is_number_unsigned()) malformed("an item has no length");
    item.length = length->get<std::uint64_t>();
    // This length later serves as both the download limit and the exact size expected, so it has
    // to be bounded here.
    if (item.length == 0 || item.length > maximumPackageBytes) malformed("a package length is out of range");
    // A missing or null architecture leaves the field empty, which means the package fits every
    // machine.
    if (const auto architecture = json.find("architecture"); architecture != json.end() && !architecture->is_null()) {
        if (!architecture->is_string()) malformed("an architecture is not text");
        item.architecture = architecture->get<std::string>();
    }
    return item;
}

}  // namespace

std::vector<UpdateItem> parse(std::string_view bytes) {
    if (bytes.size() > maximumFeedBytes) malformed("it is too large");
    // With exceptions turned off, broken JSON comes back as a discarded value, so it too ends as
    // an UpdateError.
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object()) malformed("it is not a JSON object");
    const auto items = document.find("items");
    if (items == document.end() || !items->is_array()) malformed("it has no list of items");
    std::vector<UpdateItem> result;
    result.reserve(items->size());
    for (const auto& item : *items) result.push_back(parseItem(item));
    return result;
}

// Keeps the best item so far in one pass. Running 1.0 with 1.1, 1.3 and 1.2 listed, it takes 1.1,
// then 1.3, and passes over 1.2. Where neither of two is newer, the one listed first stays. None
// means nothing fits or nothing is newer.
std::optional<UpdateItem> newestApplicable(const std::vector<UpdateItem>& items, std::string_view runningVersion,
                                           std::string_view runningBuild, std::string_view architecture) {
    std::optional<UpdateItem> best;
    for (const auto& item : items) {
        if (item.architecture && *item.architecture != architecture) continue;
        const ProgramVersion candidate{item.displayVersionString, item.versionString};
        if (!isNewerVersion(candidate, {runningVersion, runningBuild})) continue;
        if (!best || isNewerVersion(candidate, {best->displayVersionString, best->versionString})) best = item;
    }
    return best;
}

// Debian's names for the architecture this was built for, compared letter by letter with the feed.
// A build that ends up as "unknown" still accepts items that name no architecture.
std::string_view currentArchitecture() {
#if defined(__x86_64__)
    return "amd64";
#elif defined(__aarch64__)
    return "arm64";
#elif defined(__i386__)
    return "i386";
#elif defined(__arm__)
    return "armhf";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return "ppc64el";
#elif defined(__s390x__)
    return "s390x";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#else
    return "unknown";
#endif
}

}  // namespace brenlow::UpdateFeed
