#include "KorvelKit/Daemon/DaemonInstallError.hpp"

namespace korvel {

DaemonInstallError::DaemonInstallError(DaemonStatus status, std::optional<std::string> registrationError,
                                       std::optional<platform::ServiceManagerErrorCode> registrationCode)
    : std::runtime_error(describe(status, registrationError)),
      status_(status),
      registrationError_(std::move(registrationError)),
      registrationCode_(registrationCode) {}

std::string DaemonInstallError::describe(DaemonStatus status, const std::optional<std::string>& registrationError) {
    std::string text = "Daemon installation failed. Final status: " + std::string(rawValue(status));
    if (registrationError) text += "\nRegistration error: " + *registrationError;
    return text;
}

}  // namespace korvel
