#include "Platform/Core/Defaults/UserDefaults.hpp"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <vector>

#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/UniqueFd.hpp"

namespace platform {

struct UserDefaults::State {
    std::mutex mutex;
    std::map<std::string, Json> values;
    std::map<std::string, Json> registered;
    std::multimap<std::string, std::pair<std::uint64_t, std::shared_ptr<Observer>>> observers;
    std::uint64_t nextObserver = 1;
    bool writesRefused = false;  // a broken document could not be moved aside; writing would destroy it
};

namespace {

constexpr std::string_view kLogSubsystem = "org.brenlow.platform";

void logError(const std::string& message) {
    UnifiedLog::write({std::string(kLogSubsystem), "defaults", LogMessageType::error, message});
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

// The file's bytes; none when it does not exist. Other read errors are reported as text.
std::optional<std::string> readFile(const std::filesystem::path& path, std::string& failure) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) failure = std::strerror(errno);
        return std::nullopt;
    }
    UniqueFd owned(fd);
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) return bytes;
        if (count < 0) {
            if (errno == EINTR) continue;
            failure = std::strerror(errno);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace

UserDefaults::Observation& UserDefaults::Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        cancel();
        cancel_ = std::move(other.cancel_);
        other.cancel_ = nullptr;
    }
    return *this;
}

UserDefaults::Observation::~Observation() { cancel(); }

void UserDefaults::Observation::cancel() {
    if (auto stop = std::exchange(cancel_, nullptr)) stop();
}

UserDefaults::UserDefaults(std::string domain, std::optional<std::filesystem::path> folder)
    : domain_(std::move(domain)), state_(std::make_shared<State>()) {
    if (!isPlainFileName(domain_))
        throw UserDefaultsError(UserDefaultsErrorCode::invalidDomain, "Invalid user defaults domain: " + domain_);
    file_ = (folder ? *folder : defaultFolder()) / (domain_ + ".json");
    load(state_->values);
}

UserDefaults::~UserDefaults() = default;

std::filesystem::path UserDefaults::defaultFolder() { return KnownFolders().preferences() / "org.brenlow"; }

void UserDefaults::load(std::map<std::string, Json>& into) {
    into.clear();
    std::string failure;
    const auto bytes = readFile(file_, failure);
    if (!bytes) {
        if (!failure.empty()) logError("Could not read user defaults " + file_.string() + ": " + failure);
        return;
    }
    Json document = Json::parse(*bytes, nullptr, false);
    if (!document.is_discarded() && document.is_object()) {
        for (auto& [key, value] : document.items()) into.emplace(key, value);
        return;
    }
    // Keep the broken document for the user (or a newer version of us) instead of overwriting it later.
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    auto backup = file_;
    backup += ".broken-" + std::to_string(stamp);
    for (int n = 1; std::filesystem::exists(backup); ++n) {
        backup = file_;
        backup += ".broken-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::error_code error;
    std::filesystem::rename(file_, backup, error);
    if (error) {
        logError("User defaults " + file_.string() + " do not parse and could not be moved aside (" +
                 error.message() + "); using none of them");
        std::lock_guard lock(state_->mutex);
        state_->writesRefused = true;
        return;
    }
    logError("User defaults " + file_.string() + " do not parse; kept as " + backup.string() + ", starting empty");
}

std::optional<UserDefaults::Json> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(state_->mutex);
    if (const auto found = state_->values.find(key); found != state_->values.end()) return found->second;
    if (const auto found = state_->registered.find(key); found != state_->registered.end()) return found->second;
    return std::nullopt;
}

void UserDefaults::set(const std::string& key, Json value) { store(key, std::move(value)); }

void UserDefaults::remove(const std::string& key) { store(key, std::nullopt); }

void UserDefaults::registerDefaults(const std::map<std::string, Json>& defaults) {
    std::lock_guard lock(state_->mutex);
    for (const auto& [key, value] : defaults) state_->registered.insert_or_assign(key, value);
}

void UserDefaults::store(const std::string& key, std::optional<Json> value) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->writesRefused)
            throw UserDefaultsError(UserDefaultsErrorCode::writeFailed,
                                    "User defaults " + file_.string() +
                                        " do not parse and could not be moved aside; not overwriting them");
        auto updated = state_->values;
        if (value) updated.insert_or_assign(key, *value);
        else updated.erase(key);
        Json document = Json::object();
        for (const auto& [name, item] : updated) document[name] = item;
        try {
            std::filesystem::create_directories(file_.parent_path());
            AtomicFile::write(file_, document.dump(2) + "\n");
        } catch (const std::exception& error) {
            throw UserDefaultsError(UserDefaultsErrorCode::writeFailed,
                                    "Could not save user defaults " + file_.string() + ": " + error.what());
        }
        state_->values = std::move(updated);
    }
    notify(key, object(key));
}

void UserDefaults::notify(const std::string& key, const std::optional<Json>& value) {
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard lock(state_->mutex);
        const auto [first, last] = state_->observers.equal_range(key);
        for (auto it = first; it != last; ++it) targets.push_back(it->second.second);
    }
    for (const auto& observer : targets) (*observer)(value);
}

UserDefaults::Observation UserDefaults::observe(const std::string& key, Observer observer) {
    std::uint64_t id;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextObserver++;
        state_->observers.emplace(key, std::make_pair(id, std::make_shared<Observer>(std::move(observer))));
    }
    Observation observation;
    observation.cancel_ = [weak = std::weak_ptr<State>(state_), key, id] {
        const auto state = weak.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        const auto [first, last] = state->observers.equal_range(key);
        for (auto it = first; it != last; ++it)
            if (it->second.first == id) {
                state->observers.erase(it);
                return;
            }
    };
    return observation;
}

void UserDefaults::reload() {
    std::map<std::string, Json> fresh;
    load(fresh);
    std::vector<std::string> changed;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& [key, value] : fresh) {
            const auto old = state_->values.find(key);
            if (old == state_->values.end() || old->second != value) changed.push_back(key);
        }
        for (const auto& [key, value] : state_->values)
            if (!fresh.contains(key)) changed.push_back(key);
        state_->values = std::move(fresh);
    }
    for (const auto& key : changed) notify(key, object(key));
}

}  // namespace platform
