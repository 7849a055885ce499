#include "BrenlowProduct/Updates/UpdateConfiguration.hpp"

#include "BrenlowAnalytics/AnalyticsHttpClient.hpp"
#include "BrenlowProduct/Updates/UpdateSignature.hpp"

namespace brenlow {

bool UpdateConfiguration::isEnabled() const {
    return isAcceptableAddress(feedUrl) && UpdateSignatureVerifier::fromBase64(publicKey).has_value();
}

bool UpdateConfiguration::isAcceptableAddress(const std::string& url) {
    // The same rule as the analytics upload: nothing leaves the machine in the clear.
    return AnalyticsHttpClient::isAcceptableAddress(url);
}

}  // namespace brenlow
