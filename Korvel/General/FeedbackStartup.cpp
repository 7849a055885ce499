/*
 * Builds the feedback manager's configuration and backend settings, the latter from the build's
 * values and one optional override in the defaults. The start step installs the backend settings
 * first and configures the shared manager second, so the chosen address is in place by the time
 * the manager is configured.
 */
#include "Korvel/General/FeedbackStartup.hpp"

#include "Korvel/General/Launch.hpp"
#include "Korvel/Modules/Report/DiagnosticsArchive.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel {

brenlow::FeedbackManager::Config FeedbackStartup::configuration() {
    brenlow::FeedbackManager::Config config;
    config.api = brenlow::API::prod;
    config.productId = "korvel";
    config.logPredicate = Launch::feedbackLogPredicate();
    config.logHours = 2;
    config.maxLogEntries = 800;
    config.maxLogAttachmentBytes = 2'000'000;
    // Runs on the manager's work queue: the archive's tools take seconds.
    config.automaticAttachmentProviders = {[] { return DiagnosticsArchiveBuilder().makeAttachment(); }};
    return config;
}

brenlow::BackendSettings FeedbackStartup::backendSettings(const platform::UserDefaults& defaults) {
    auto settings = brenlow::BackendSettings::fromBuild();
    // A missing, non-text or empty value keeps the build's address. The type is tested first, so
    // the text is read only from a value known to be a string.
    if (const auto address = defaults.object(backendAddressKey); address && address->is_string() &&
                                                                 !address->get<std::string>().empty())
        settings.baseURL = address->get<std::string>();
    return settings;
}

void FeedbackStartup::start(const platform::UserDefaults& defaults) {
    brenlow::API::setSettings(backendSettings(defaults));
    brenlow::FeedbackManager::shared()->configure(configuration());
}

}  // namespace korvel
