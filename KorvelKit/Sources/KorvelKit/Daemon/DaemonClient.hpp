#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "KorvelKit/Daemon/DaemonEndpoint.hpp"
#include "KorvelXPC/Routes/PrivilegedFileDeleteRequest.hpp"
#include "Platform/IPC/Client.hpp"

namespace korvel {

/// Korvel's typed front end to the daemon's privileged service: one call per privileged route. It adds no policy:
/// it builds the message, sends it and hands back the reply or the message layer's error (IPCError) unchanged;
/// the daemon decides what is allowed. Calls block the calling thread (a stop token cancels them) and may run
/// concurrently from any thread.
class DaemonClient {
public:
    /// `identifier` is the privileged service's name; `endpoint` none: DaemonEndpoint::current(). Does not connect.
    explicit DaemonClient(std::string identifier, std::optional<DaemonEndpoint> endpoint = std::nullopt);

    /// The process-wide instance; none until DaemonManager or makeShared installs one.
    static std::shared_ptr<DaemonClient> shared();
    static void setShared(std::shared_ptr<DaemonClient> client);
    /// Makes a client for `identifier`, installs it as the shared one (replacing any) and returns it.
    static std::shared_ptr<DaemonClient> makeShared(std::string identifier);

    const std::string& identifier() const { return identifier_; }

    /// Sends "Ping from app"; the daemon's reply text.
    std::string ping(std::stop_token stop = {}) const;
    /// The interface version in the ping reply, or none when the reply has no "v<integer>" form.
    std::optional<std::int64_t> apiVersion(std::stop_token stop = {}) const;
    /// True exactly when the daemon's interface version is this build's.
    bool isCompatible(std::stop_token stop = {}) const;

    /// One success flag per path, in the order of `paths`, as the daemon answers.
    std::vector<bool> deleteFiles(const std::vector<std::string>& paths, PrivilegedFileDeleteRequest::Reason reason,
                                  std::stop_token stop = {}) const;
    /// What became of each path, in the order of `paths`. A daemon without that route is asked "deleteFiles"
    /// instead: its flags read as `deleted` and `failed`.
    std::vector<PrivilegedFileDeleteOutcome> deleteFilesWithOutcomes(const std::vector<std::string>& paths,
                                                                     PrivilegedFileDeleteRequest::Reason reason,
                                                                     std::stop_token stop = {}) const;
    /// Asks for TRIM on or off; the state the daemon reports afterwards.
    bool toggleTrim(bool enabled, std::stop_token stop = {}) const;
    bool getTrimStatus(std::stop_token stop = {}) const;
    void enableLaunchItem(const std::filesystem::path& url, std::stop_token stop = {}) const;
    void disableLaunchItem(const std::filesystem::path& url, std::stop_token stop = {}) const;
    void uninstallLegacyFiles(std::stop_token stop = {}) const;

private:
    std::string identifier_;
    platform::ipc::Client client_;
};

}  // namespace korvel
