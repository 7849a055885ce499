#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "KorvelKit/Daemon/DaemonStatus.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"

namespace korvel {

/// A reinstall of the daemon that did not end in a usable status.
class DaemonInstallError : public std::runtime_error {
public:
    enum class Code { installFailed };

    /// `registrationError`: the text of the error that registration threw, if it threw; `registrationCode`: its
    /// service manager code when it was a ServiceManagerError (what the onboarding screen tells the user).
    DaemonInstallError(DaemonStatus status, std::optional<std::string> registrationError,
                       std::optional<platform::ServiceManagerErrorCode> registrationCode = std::nullopt);

    Code code() const { return Code::installFailed; }
    DaemonStatus status() const { return status_; }
    const std::optional<std::string>& registrationError() const { return registrationError_; }
    const std::optional<platform::ServiceManagerErrorCode>& registrationCode() const { return registrationCode_; }

    /// "Daemon installation failed. Final status: <status>", then a line "Registration error: <text>" when
    /// registration threw.
    static std::string describe(DaemonStatus status, const std::optional<std::string>& registrationError);

private:
    DaemonStatus status_;
    std::optional<std::string> registrationError_;
    std::optional<platform::ServiceManagerErrorCode> registrationCode_;
};

}  // namespace korvel
