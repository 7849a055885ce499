#include "BrenlowCore/Utility/AppObserver.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

#include <QSocketNotifier>

#include "BrenlowCore/Utility/ProcessScanner.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace brenlow {

namespace {

std::mutex registryMutex;
std::map<std::string, ObservedApplication>& registry() {
    static std::map<std::string, ObservedApplication> applications;
    return applications;
}

constexpr auto scanInterval = std::chrono::milliseconds(500);

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

}  // namespace

void AppObserver::registerApplication(const std::string& bundleIdentifier, ObservedApplication application) {
    std::lock_guard lock(registryMutex);
    registry()[bundleIdentifier] = std::move(application);
}

std::optional<ObservedApplication> AppObserver::registeredApplication(const std::string& bundleIdentifier) {
    std::lock_guard lock(registryMutex);
    auto it = registry().find(bundleIdentifier);
    if (it == registry().end()) return std::nullopt;
    return it->second;
}

std::string AppObserver::versionText(const std::optional<Bundle::Info>& info) {
    return info ? info->description() : "Unknown";
}

AppObserver::AppObserver(std::string bundleIdentifier, Options options)
    : bundleIdentifier_(std::move(bundleIdentifier)), options_(std::move(options)) {
    application_ = options_.application ? options_.application : registeredApplication(bundleIdentifier_);
}

std::shared_ptr<AppObserver> AppObserver::make(std::string bundleIdentifier, Options options) {
    std::shared_ptr<AppObserver> observer(new AppObserver(std::move(bundleIdentifier), std::move(options)));
    AppLogger::info("Starting AppObserver for " + observer->bundleIdentifier_ + ".");
    if (observer->options_.scanPeriodically) {
        observer->scanQueue_ = std::make_unique<platform::DispatchQueue>("org.brenlow.AppObserver.scan",
                                                                         platform::QualityOfService::utility,
                                                                         observer->options_.clock);
        std::weak_ptr<AppObserver> weak = observer;
        platform::DispatchQueue::main().async([weak] {
            if (auto self = weak.lock()) {
                self->initialScan();
                self->scheduleScan();
            }
        });
    }
    return observer;
}

AppObserver::~AppObserver() {
    watches_.clear();
    scanQueue_.reset();  // drains and joins; late deliveries find the observer gone
}

AppObserver::Clients AppObserver::scan() const {
    Clients clients;
    if (!application_) return clients;
    for (const auto& [pid, executable] : ProcessScanner::processesRunning(application_->executable, options_.procRoot))
        clients.emplace(pid, Client{pid, application_->info});
    return clients;
}

void AppObserver::initialScan() {
    Clients found = scan();
    const std::size_t count = found.size();
    lastDelivered_ = found;
    clients_.set(std::move(found));
    AppLogger::info("Initial client scan complete: Found " + std::to_string(count) + " clients.");
}

void AppObserver::scheduleScan() {
    if (!scanQueue_) return;
    std::weak_ptr<AppObserver> weak = weak_from_this();
    scanQueue_->asyncAfter(scanInterval, [weak] {
        auto self = weak.lock();
        if (!self) return;
        Clients found = self->scan();
        platform::DispatchQueue::main().async([weak, found = std::move(found)] {
            auto observer = weak.lock();
            if (!observer) return;
            // An unchanged list is dropped before it reaches the clients.
            if (observer->lastDelivered_ != found) {
                observer->lastDelivered_ = found;
                observer->updateClients(found);
            }
            observer->scheduleScan();
        });
    });
}

void AppObserver::updateClients(const Clients& next) {
    const Clients current = clients_.get();
    for (const auto& [pid, client] : current) {
        if (next.count(pid)) continue;
        watches_.erase(pid);
        AppLogger::info("Client (PID: " + std::to_string(pid) + ", version " + versionText(client.info) +
                        ") no longer running");
    }
    for (const auto& [pid, client] : next) {
        if (current.count(pid)) continue;
        observeTermination(pid, client.info);
        AppLogger::info("Client (PID: " + std::to_string(pid) + ", version " + versionText(client.info) + ") started");
    }
    clients_.set(next);
}

void AppObserver::observeTermination(pid_t pid, const std::optional<Bundle::Info>& info) {
    watches_.erase(pid);
    const int fd = openPidfd(pid);
    if (fd < 0) return;  // already gone, or no pidfds: the next scan notices the end
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    std::weak_ptr<AppObserver> weak = weak_from_this();
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [weak, pid, info] {
        // Deferred: the handler removes the notifier that is calling it.
        platform::DispatchQueue::main().async([weak, pid, info] {
            if (auto self = weak.lock()) self->handleTermination(pid, info);
        });
    });
    // The notifier does not own the descriptor: close it with the notifier.
    QObject::connect(notifier.get(), &QObject::destroyed, [fd] { ::close(fd); });
    watches_[pid] = std::move(notifier);
}

void AppObserver::handleTermination(pid_t pid, const std::optional<Bundle::Info>& info) {
    if (!watches_.erase(pid)) return;  // already handled, or the scan got there first
    if (clients_.get().count(pid)) clients_.modify([pid](Clients& clients) { clients.erase(pid); });
    AppLogger::info("Client (PID: " + std::to_string(pid) + ", version " + versionText(info) + ") terminated");
}

}  // namespace brenlow
