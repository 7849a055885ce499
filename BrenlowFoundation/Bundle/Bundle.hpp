#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Core/PropertyList/PropertyListValue.hpp"

namespace brenlow {

/// A program's bundle: its identifier and its information dictionary (CFBundleIdentifier,
/// CFBundleShortVersionString, CFBundleVersion, CFBundleName). The running program's bundle comes from the
/// record that the build generates for it.
class Bundle {
public:
    /// A summary of a bundle: identifier, short version and build.
    struct Info {
        std::optional<std::string> id;
        std::optional<std::string> version;
        std::optional<std::string> build;

        Info() = default;
        Info(std::optional<std::string> id, std::optional<std::string> version, std::optional<std::string> build)
            : id(std::move(id)), version(std::move(version)), build(std::move(build)) {}
        /// From a bundle: a version or build that is missing, or is not text, is none.
        explicit Info(const Bundle& bundle);

        /// "2.1 (340)", with "-" for an absent version or build.
        std::string description() const;
        /// "Bundle ID <id>, Version <version>, Build <build>", with "-" for each absent field.
        std::string debugDescription() const;

        bool operator==(const Info&) const = default;
    };

    Bundle() = default;
    Bundle(std::optional<std::string> identifier, std::optional<platform::PropertyListDictionary> infoDictionary)
        : bundleIdentifier_(std::move(identifier)), infoDictionary_(std::move(infoDictionary)) {}

    /// The running program's bundle.
    static const Bundle& main();
    /// The bundle that holds this library's code: the library is linked into each program, so it is the
    /// program's own bundle.
    static const Bundle& libraryBundle();

    const std::optional<std::string>& bundleIdentifier() const { return bundleIdentifier_; }
    const std::optional<platform::PropertyListDictionary>& infoDictionary() const { return infoDictionary_; }
    /// The text under `key` in the information dictionary, if it is text.
    std::optional<std::string> textValue(const std::string& key) const;
    /// CFBundleName, when it is text.
    std::optional<std::string> bundleName() const { return textValue("CFBundleName"); }

    bool operator==(const Bundle&) const = default;

private:
    std::optional<std::string> bundleIdentifier_;
    std::optional<platform::PropertyListDictionary> infoDictionary_;
};

/// Each present field under its name; absent fields are left out. Decoding: a missing key or null is none,
/// any other kind than text fails (nlohmann::json::type_error); other keys are ignored.
void to_json(nlohmann::json& json, const Bundle::Info& info);
void from_json(const nlohmann::json& json, Bundle::Info& info);

}  // namespace brenlow

template <>
struct std::hash<brenlow::Bundle::Info> {
    std::size_t operator()(const brenlow::Bundle::Info& info) const noexcept;
};
