#pragma once

#include <memory>
#include <optional>
#include <string>

#include "BrenlowProduct/Feedback/FeedbackManager.hpp"

namespace platform {
class UserDefaults;
}

namespace korvel {

/// How Korvel's start-up sets up the feedback manager.
namespace FeedbackStartup {

/// Korvel's defaults key of a feedback service address that replaces the build's (a self-hosted service, or the
/// tests' loopback server): https, or plain http to this machine.
inline constexpr const char* backendAddressKey = "feedbackServiceURL";

/// The manager's configuration: the production service, product "korvel", the device's identity, the product's
/// journal lines of the last 2 hours (800 lines, 2,000,000 bytes at most) and the diagnostics archive as the one
/// automatic attachment.
brenlow::FeedbackManager::Config configuration();

/// The build's backend settings, with the address of `backendAddressKey` when the defaults hold one.
brenlow::BackendSettings backendSettings(const platform::UserDefaults& defaults);

/// Installs the backend settings and configures FeedbackManager::shared(); once, on the GUI thread.
void start(const platform::UserDefaults& defaults);

}  // namespace FeedbackStartup

}  // namespace korvel
