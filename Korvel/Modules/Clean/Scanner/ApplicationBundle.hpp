#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "Korvel/Modules/Clean/Scanner/BundleInfo.hpp"

namespace korvel {

/// One installed application (a desktop entry), used to attribute log and cache folders to it. Two bundles are
/// the same when their identifiers are.
class ApplicationBundle {
public:
    ApplicationBundle(std::filesystem::path url, BundleInfo bundleInfo)
        : url(std::move(url)), bundleInfo(std::move(bundleInfo)) {
        if (!this->bundleInfo.icon.empty()) icon = this->bundleInfo.icon;
    }
    /// None when the entry's information cannot be read.
    static std::shared_ptr<ApplicationBundle> make(const std::filesystem::path& url);

    const std::filesystem::path url;
    BundleInfo bundleInfo;
    /// A theme icon name or an absolute image path.
    std::optional<std::string> icon;

    const std::string& identifier() const { return bundleInfo.identifier; }
    const std::string& name() const { return bundleInfo.name; }
};

using ApplicationBundlePtr = std::shared_ptr<ApplicationBundle>;

struct ApplicationBundleHash {
    std::size_t operator()(const ApplicationBundlePtr& b) const { return b ? std::hash<std::string>{}(b->identifier()) : 0; }
};
struct ApplicationBundleEqual {
    bool operator()(const ApplicationBundlePtr& a, const ApplicationBundlePtr& b) const {
        if (!a || !b) return a == b;
        return a->identifier() == b->identifier();
    }
};
using ApplicationBundleSet = std::unordered_set<ApplicationBundlePtr, ApplicationBundleHash, ApplicationBundleEqual>;

inline std::shared_ptr<ApplicationBundle> ApplicationBundle::make(const std::filesystem::path& url) {
    auto info = BundleInfo::read(url);
    if (!info) return nullptr;
    return std::make_shared<ApplicationBundle>(url, std::move(*info));
}

}  // namespace korvel
