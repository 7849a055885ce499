/*
 * Builds the running program's bundle from its generated record and condenses bundles into Info
 * summaries that can be printed, written as JSON and hashed. The record's texts are copied into
 * the dictionary once, on the first call of main(), and textValue reads them from there. A missing
 * value stays an empty optional throughout; only the two descriptions turn it into "-".
 */
#include "BrenlowFoundation/Bundle/Bundle.hpp"

#include <nlohmann/json.hpp>

#include "BrenlowFoundation/Bundle/MainBundleRecord.hpp"

namespace brenlow {
namespace {

Bundle makeMainBundle() {
    // mainBundleRecord may itself be null, so it is tested before the call, and its result is
    // tested after. Either null leads to a bundle without a dictionary, whose Info describes
    // itself as "- (-)".
    const MainBundleRecord* record = mainBundleRecord ? mainBundleRecord() : nullptr;
    if (!record) return Bundle{};
    platform::PropertyListDictionary info;
    auto put = [&info](const char* key, const char* value) {
        // A std::string must not be built from a null pointer. Skipping the key also lets
        // textValue report the value as absent.
        if (value) info.insert_or_assign(key, platform::PropertyListValue(std::string(value)));
    };
    put("CFBundleIdentifier", record->identifier);
    put("CFBundleShortVersionString", record->shortVersion);
    put("CFBundleVersion", record->build);
    put("CFBundleName", record->name);
    return Bundle(record->identifier ? std::optional<std::string>(record->identifier) : std::nullopt, std::move(info));
}

std::string orDash(const std::optional<std::string>& text) { return text ? *text : "-"; }

void readOptionalText(const nlohmann::json& json, const char* key, std::optional<std::string>& field) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) {
        // Clears what a reused Info held before, so an old value cannot outlive the decoding.
        field.reset();
        return;
    }
    field = found->get<std::string>();  // throws type_error for any other kind
}

}  // namespace

Bundle::Info::Info(const Bundle& bundle)
    : id(bundle.bundleIdentifier()),
      version(bundle.textValue("CFBundleShortVersionString")),
      build(bundle.textValue("CFBundleVersion")) {}

std::string Bundle::Info::description() const { return orDash(version) + " (" + orDash(build) + ")"; }

std::string Bundle::Info::debugDescription() const {
    return "Bundle ID " + orDash(id) + ", Version " + orDash(version) + ", Build " + orDash(build);
}

const Bundle& Bundle::main() {
    // Initialised once, on first use, even with several threads calling; the reference stays valid
    // until static objects are destroyed at exit.
    static const Bundle bundle = makeMainBundle();
    return bundle;
}

const Bundle& Bundle::libraryBundle() { return main(); }

std::optional<std::string> Bundle::textValue(const std::string& key) const {
    if (!infoDictionary_) return std::nullopt;
    const auto found = infoDictionary_->find(key);
    if (found == infoDictionary_->end()) return std::nullopt;
    if (const auto* text = found->second.get<platform::PropertyListValue::Text>()) return *text;
    return std::nullopt;
}

void to_json(nlohmann::json& json, const Bundle::Info& info) {
    json = nlohmann::json::object();
    if (info.id) json["id"] = *info.id;
    if (info.version) json["version"] = *info.version;
    if (info.build) json["build"] = *info.build;
}

void from_json(const nlohmann::json& json, Bundle::Info& info) {
    if (!json.is_object())
        throw nlohmann::json::type_error::create(302, "Bundle.Info must be a keyed container", &json);
    readOptionalText(json, "id", info.id);
    readOptionalText(json, "version", info.version);
    readOptionalText(json, "build", info.build);
}

}  // namespace brenlow

std::size_t std::hash<brenlow::Bundle::Info>::operator()(const brenlow::Bundle::Info& info) const noexcept {
    std::size_t seed = 0;
    auto combine = [&seed](const std::optional<std::string>& field) {
        // An absent field adds a fixed value, so equal Infos still hash alike.
        const std::size_t value = field ? std::hash<std::string>{}(*field) : 0x9e3779b9u;
        // Mixing in the running seed makes the order of fields count: version "1" with build "2"
        // normally hashes differently from version "2" with build "1".
        seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    };
    combine(info.id);
    combine(info.version);
    combine(info.build);
    return seed;
}
