#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brenlow {

enum class UpdateErrorCode { notConfigured, network, badSignature, malformedFeed, badDownload, cancelled };

inline constexpr std::array<std::pair<UpdateErrorCode, std::string_view>, 6> kUpdateErrorCodeTable{{
    {UpdateErrorCode::notConfigured, "notConfigured"},
    {UpdateErrorCode::network, "network"},
    {UpdateErrorCode::badSignature, "badSignature"},
    {UpdateErrorCode::malformedFeed, "malformedFeed"},
    {UpdateErrorCode::badDownload, "badDownload"},
    {UpdateErrorCode::cancelled, "cancelled"},
}};

/// A failed check or download, with a sentence that can be shown.
class UpdateError : public std::runtime_error {
public:
    UpdateError(UpdateErrorCode code, const std::string& description) : std::runtime_error(description), code_(code) {}
    UpdateErrorCode code() const { return code_; }

private:
    UpdateErrorCode code_;
};

/// One package the feed offers.
struct UpdateItem {
    /// The version people read ("2.1.0"): the program's CFBundleShortVersionString.
    std::string displayVersionString;
    /// The build ("412"): the program's CFBundleVersion.
    std::string versionString;
    /// Where the Debian package is: https, or http to a loopback host.
    std::string url;
    /// The package's exact size in bytes.
    std::uint64_t length = 0;
    /// Ed25519 signature of the package's bytes, base64.
    std::string signature;
    /// The Debian architecture it is built for ("amd64"); none: any.
    std::optional<std::string> architecture;

    bool operator==(const UpdateItem&) const = default;
};

/// The update feed: a JSON object {"items": [...]}, each item
/// {"version", "build", "url", "length", "signature", "architecture"?}. Its bytes are signed as a whole.
namespace UpdateFeed {

/// The largest feed and package accepted.
inline constexpr std::size_t maximumFeedBytes = 1 << 20;
inline constexpr std::uint64_t maximumPackageBytes = 1ull << 30;

/// The items of a feed. Throws UpdateError(malformedFeed) for text that is not such an object, or for an item
/// with a required key missing or of the wrong kind, an empty version, build or signature, a length of 0 or above
/// the maximum, or an address that is not https (or http to loopback). Keys it does not know are ignored.
std::vector<UpdateItem> parse(std::string_view bytes);

/// The newest item for this architecture (items without one fit every machine) that is newer than the running
/// version and build; none when nothing is.
std::optional<UpdateItem> newestApplicable(const std::vector<UpdateItem>& items, std::string_view runningVersion,
                                           std::string_view runningBuild, std::string_view architecture);

/// The Debian name of the architecture this program was built for ("amd64", "arm64", ...).
std::string_view currentArchitecture();

}  // namespace UpdateFeed

}  // namespace brenlow
