#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "BrenlowProduct/Updates/UpdateFeed.hpp"

namespace brenlow {

/// How the update framework talks to the user. GUI thread only; nothing here may block it.
class UpdateUserDriver {
public:
    enum class Choice { install, later };

    virtual ~UpdateUserDriver() = default;

    /// A newer version is available; `reply` is called once with the user's answer.
    virtual void showUpdateFound(const UpdateItem& item, const std::string& runningVersion,
                                 std::function<void(Choice)> reply) = 0;
    /// The user's check found nothing newer.
    virtual void showUpToDate(const std::string& runningVersion) = 0;
    /// The user asked for a check, but this build has no update address or key.
    virtual void showUpdatesUnavailable() = 0;
    /// The user's check failed; `message` says why.
    virtual void showCheckFailed(const std::string& message) = 0;
    /// The package is being downloaded (called as it arrives; `total` is its size); `cancel` stops it.
    virtual void showDownloadProgress(std::uint64_t received, std::uint64_t total, std::function<void()> cancel) = 0;
    /// The download ended, one way or the other.
    virtual void dismissDownloadProgress() = 0;
    /// The verified package was handed to the package installer.
    virtual void showInstallerOpened(const UpdateItem& item) = 0;
    /// The download failed or the package was refused (and deleted); `message` says why.
    virtual void showInstallFailed(const std::string& message) = 0;
};

}  // namespace brenlow
