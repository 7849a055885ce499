#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "Platform/Core/Clock.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Publishers/Published.hpp"

class QSocketNotifier;

namespace brenlow {

/// Where a program that others may observe is installed, and its bundle information.
struct ObservedApplication {
    std::filesystem::path executable;
    std::optional<Bundle::Info> info;
    bool operator==(const ObservedApplication&) const = default;
};

/// The running instances of one application, identified by its bundle identifier, each with its bundle
/// information: the owner learns whether the application runs, which version each instance has, and when one
/// starts or quits.
///
/// On Linux an instance is a process whose executable is the application's installed executable (see
/// ProcessScanner). The process table is scanned every half second on a background queue; the results, and
/// every change to `clients`, are handled on the main queue. Each instance that starts while the observer runs
/// also gets an exit watch (a pidfd), so its end is noticed at once. Starts, ends and exits are logged.
class AppObserver : public std::enable_shared_from_this<AppObserver> {
public:
    struct Client {
        pid_t pid = 0;
        std::optional<Bundle::Info> info;
        bool operator==(const Client&) const = default;
    };
    using Clients = std::map<pid_t, Client>;

    /// Records where the application with `bundleIdentifier` is installed (the programs register themselves and
    /// each other at start-up).
    static void registerApplication(const std::string& bundleIdentifier, ObservedApplication application);
    static std::optional<ObservedApplication> registeredApplication(const std::string& bundleIdentifier);

    struct Options {
        std::filesystem::path procRoot = "/proc";
        /// Replaces the registered application (tests).
        std::optional<ObservedApplication> application;
        /// The clock of the scan interval; none: the system clock.
        std::shared_ptr<platform::Clock> clock;
        /// Whether to scan periodically; tests scan by hand.
        bool scanPeriodically = true;
    };

    /// Starts observing: logs the start and, on the main queue, scans once and then keeps scanning.
    static std::shared_ptr<AppObserver> make(std::string bundleIdentifier, Options options);
    static std::shared_ptr<AppObserver> make(std::string bundleIdentifier) { return make(std::move(bundleIdentifier), {}); }
    ~AppObserver();

    const std::string& bundleIdentifier() const { return bundleIdentifier_; }
    /// The running instances by process id; observers see every replacement. Main queue.
    const platform::Published<Clients>& clients() const { return clients_; }

    /// The instances running now (any thread).
    Clients scan() const;
    /// The first scan: takes the instances as they are, logs their count, watches none of them for exit.
    void initialScan();
    /// Takes a new set of instances: logs and stops watching the ones that are gone, logs and watches the new
    /// ones, keeps the rest, and publishes the set. Main queue.
    void updateClients(const Clients& next);
    /// How many exit watches are open.
    std::size_t watchCount() const { return watches_.size(); }

    static std::string versionText(const std::optional<Bundle::Info>& info);

private:
    AppObserver(std::string bundleIdentifier, Options options);
    void scheduleScan();
    void observeTermination(pid_t pid, const std::optional<Bundle::Info>& info);
    void handleTermination(pid_t pid, const std::optional<Bundle::Info>& info);

    std::string bundleIdentifier_;
    Options options_;
    std::optional<ObservedApplication> application_;
    platform::Published<Clients> clients_;
    std::map<pid_t, std::unique_ptr<QSocketNotifier>> watches_;
    std::unique_ptr<platform::DispatchQueue> scanQueue_;
    std::optional<Clients> lastDelivered_;
};

}  // namespace brenlow
