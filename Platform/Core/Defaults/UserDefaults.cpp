#include "Platform/Core/Defaults/UserDefaults.hpp"
#include "Platform/Core/Defaults/UnreportedWrites.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <vector>

#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/Core/UniqueFd.hpp"

namespace platform {

namespace {

// What identifies one version of the document: an atomic write always makes a new file.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::filesystem::path& path) {
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {true,
            status.st_dev,
            status.st_ino,
            status.st_size,
            status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec * 1'000'000'000LL + status.st_ctim.tv_nsec};
}

}  // namespace

struct UserDefaults::State {
    std::mutex mutex;
    std::map<std::string, Json> values;
    std::map<std::string, Json> registered;
    std::multimap<std::string, std::pair<std::uint64_t, std::shared_ptr<Observer>>> observers;
    std::uint64_t nextObserver = 1;
    FileStamp stamp;             // the version of the file that `values` show
    bool writesRefused = false;  // a broken document could not be moved aside; writing would destroy it
    bool failing = false;        // the last change could not be saved (logged once until one is saved again)
    // Values set while saving in the background and not written yet; they read before the file's.
    std::map<std::string, std::pair<std::uint64_t, std::optional<Json>>> pending;
    std::uint64_t nextPending = 1;
};

struct UserDefaults::Queue {
    FailureHandler onFailure;
    // The writes, in the order made; it holds a thread only while there are some.
    DispatchQueue writes{"defaults-saver"};
};

namespace {

constexpr std::string_view kLogSubsystem = "org.brenlow.platform";

// How many UnreportedDefaultsWrites live on this thread; and, on the writer's thread, whether the write it makes
// now was made outside them.
thread_local int unreportedScopes = 0;
thread_local bool reportingThisWrite = true;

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

enum class ReadOutcome { read, brokenKeptAside, brokenInPlace };

// Reads the document into `into`. A document that does not parse is moved aside (and `into` is empty).
ReadOutcome readDocument(const std::filesystem::path& file, std::map<std::string, nlohmann::json>& into) {
    into.clear();
    std::string failure;
    const auto bytes = readFile(file, failure);
    if (!bytes) {
        if (!failure.empty()) logError("Could not read user defaults " + file.string() + ": " + failure);
        return ReadOutcome::read;
    }
    nlohmann::json document = nlohmann::json::parse(*bytes, nullptr, false);
    if (!document.is_discarded() && document.is_object()) {
        for (auto& [key, value] : document.items()) into.emplace(key, value);
        return ReadOutcome::read;
    }
    // Keep the broken document for the user (or a newer version of us) instead of overwriting it later.
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    auto backup = file;
    backup += ".broken-" + std::to_string(stamp);
    for (int n = 1; std::filesystem::exists(backup); ++n) {
        backup = file;
        backup += ".broken-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::error_code error;
    std::filesystem::rename(file, backup, error);
    if (error) {
        logError("User defaults " + file.string() + " do not parse and could not be moved aside (" +
                 error.message() + "); using none of them");
        return ReadOutcome::brokenInPlace;
    }
    logError("User defaults " + file.string() + " do not parse; kept as " + backup.string() + ", starting empty");
    return ReadOutcome::brokenKeptAside;
}

// Whether the document already holds the change (the value, or no value when the key is removed).
bool holds(const std::map<std::string, nlohmann::json>& document, const std::string& key,
           const std::optional<nlohmann::json>& value) {
    const auto found = document.find(key);
    return value ? found != document.end() && found->second == *value : found == document.end();
}

// Puts the change into the document read under the file's lock and writes it, unless the document holds it already.
template <class Writer>
void writeChange(std::map<std::string, nlohmann::json>& document, const std::string& key,
                 const std::optional<nlohmann::json>& value, const std::filesystem::path& file, const Writer& writer) {
    if (holds(document, key, value)) return;
    if (value) document.insert_or_assign(key, *value);
    else document.erase(key);
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, item] : document) json[name] = item;
    writer(file, json.dump(2) + "\n");
}

std::vector<std::string> changedKeys(const std::map<std::string, nlohmann::json>& before,
                                     const std::map<std::string, nlohmann::json>& after) {
    std::vector<std::string> changed;
    for (const auto& [key, value] : after) {
        const auto old = before.find(key);
        if (old == before.end() || old->second != value) changed.push_back(key);
    }
    for (const auto& [key, value] : before)
        if (!after.contains(key)) changed.push_back(key);
    return changed;
}

// Holds the domain's lock file exclusively while it lives.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path) {
        fd_.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd_) throw std::runtime_error("cannot open the lock file " + path.string() + ": " + std::strerror(errno));
        while (::flock(fd_.get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                throw std::runtime_error("cannot lock " + path.string() + ": " + std::strerror(errno));
        }
    }
    ~FileLock() {
        if (fd_) ::flock(fd_.get(), LOCK_UN);
    }

private:
    UniqueFd fd_;
};

struct SharedDefaults {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<UserDefaults>> byFile;
};

SharedDefaults& sharedDefaults() {
    static auto* shared = new SharedDefaults;  // never destroyed: objects may be released during exit
    return *shared;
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

UserDefaults::UserDefaults(std::string domain, std::optional<std::filesystem::path> folder, Writer writer)
    : domain_(std::move(domain)), writer_(std::move(writer)), state_(std::make_shared<State>()) {
    if (!isPlainFileName(domain_))
        throw UserDefaultsError(UserDefaultsErrorCode::invalidDomain, "Invalid user defaults domain: " + domain_);
    const auto directory = folder ? *folder : defaultFolder();
    file_ = directory / (domain_ + ".json");
    lockFile_ = directory / ("." + domain_ + ".json.lock");
    if (!writer_) writer_ = [](const std::filesystem::path& path, std::string_view bytes) { AtomicFile::write(path, bytes); };
    std::lock_guard lock(state_->mutex);
    loadLocked(false);
}

UnreportedDefaultsWrites::UnreportedDefaultsWrites() { ++unreportedScopes; }
UnreportedDefaultsWrites::~UnreportedDefaultsWrites() { --unreportedScopes; }

UserDefaults::~UserDefaults() {
    if (queue_) queue_->writes.sync([] {});  // what is queued is made first
}

void UserDefaults::saveInBackground(FailureHandler onFailure) {
    if (queue_) return;
    queue_ = std::make_unique<Queue>();
    queue_->onFailure = std::move(onFailure);
}

void UserDefaults::flush() {
    if (queue_) queue_->writes.sync([] {});
}

void UserDefaults::flushAll() {
    std::vector<std::shared_ptr<UserDefaults>> all;
    {
        auto& shared = sharedDefaults();
        std::lock_guard lock(shared.mutex);
        for (const auto& [file, weak] : shared.byFile)
            if (auto defaults = weak.lock()) all.push_back(std::move(defaults));
    }
    for (const auto& defaults : all) defaults->flush();
}

void UserDefaults::enqueue(const std::string& key, std::optional<Json> value) {
    std::uint64_t generation;
    {
        std::lock_guard lock(state_->mutex);
        generation = state_->nextPending++;
        state_->pending.insert_or_assign(key, std::make_pair(generation, value));
    }
    queue_->writes.async([this, key, value = std::move(value), generation, report = unreportedScopes == 0] {
        reportingThisWrite = report;
        writeQueued(key, value, generation);
        reportingThisWrite = true;
    });
    notifyAll({key});
}

void UserDefaults::writeQueued(const std::string& key, const std::optional<Json>& value, std::uint64_t generation) {
    // Only this thread writes the file from this object, and it never holds the state's lock while at the disk:
    // reads go on meanwhile.
    std::string failure;
    bool refused = false;
    bool wentBack = false;  // the value read fell back to the file's: the key's observers hear it
    try {
        std::filesystem::create_directories(file_.parent_path());
        FileLock fileLock(lockFile_);
        std::map<std::string, Json> updated;
        refused = readDocument(file_, updated) == ReadOutcome::brokenInPlace;
        if (refused) {
            failure = "User defaults " + file_.string() + " do not parse and could not be moved aside; not overwriting them";
        } else {
            writeChange(updated, key, value, file_, writer_);  // nothing written when the file holds the change
        }
    } catch (const std::exception& error) {
        failure = "Could not save user defaults " + file_.string() + ": " + error.what();
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->writesRefused = refused;
        if (failure.empty()) {
            // The stamp stays the old one: the next read takes in what other writers changed and tells its observers.
            if (value) state_->values.insert_or_assign(key, *value);
            else state_->values.erase(key);
        }
        if (const auto found = state_->pending.find(key);
            found != state_->pending.end() && found->second.first == generation) {
            state_->pending.erase(found);
            wentBack = !failure.empty() && currentLocked(key) != value;
        }
        // Logged once per run of failures, as a direct change is; the user is told each time.
        if (failure.empty()) state_->failing = false;
        else if (!std::exchange(state_->failing, true)) logError(failure);
    }
    if (wentBack) notifyAll({key});
    if (!failure.empty() && reportingThisWrite && queue_->onFailure) queue_->onFailure(failure);
}

std::optional<UserDefaults::Json> UserDefaults::currentLocked(const std::string& key) const {
    if (const auto found = state_->pending.find(key); found != state_->pending.end()) {
        if (found->second.second) return found->second.second;
    } else if (const auto found = state_->values.find(key); found != state_->values.end()) {
        return found->second;
    }
    if (const auto found = state_->registered.find(key); found != state_->registered.end()) return found->second;
    return std::nullopt;
}

std::shared_ptr<UserDefaults> UserDefaults::shared(const std::string& domain,
                                                   std::optional<std::filesystem::path> folder) {
    if (!isPlainFileName(domain))
        throw UserDefaultsError(UserDefaultsErrorCode::invalidDomain, "Invalid user defaults domain: " + domain);
    const auto directory = folder ? *folder : defaultFolder();
    const auto file = (directory / (domain + ".json")).lexically_normal().string();
    auto& shared = sharedDefaults();
    std::lock_guard lock(shared.mutex);
    if (auto existing = shared.byFile[file].lock()) return existing;
    auto made = std::make_shared<UserDefaults>(domain, directory);
    shared.byFile[file] = made;
    return made;
}

std::filesystem::path UserDefaults::defaultFolder() { return KnownFolders().preferences() / "org.brenlow"; }

std::vector<std::string> UserDefaults::loadLocked(bool onlyWhenReplaced) const {
    const auto stamp = stampOf(file_);
    if (onlyWhenReplaced && stamp == state_->stamp) return {};
    std::map<std::string, Json> fresh;
    const auto outcome = readDocument(file_, fresh);
    state_->writesRefused = outcome == ReadOutcome::brokenInPlace;
    state_->stamp = outcome == ReadOutcome::read ? stamp : stampOf(file_);
    auto changed = changedKeys(state_->values, fresh);
    state_->values = std::move(fresh);
    return changed;
}

void UserDefaults::refresh() const {
    std::vector<std::string> changed;
    {
        std::lock_guard lock(state_->mutex);
        changed = loadLocked(true);
    }
    notifyAll(changed);
}

std::optional<UserDefaults::Json> UserDefaults::object(const std::string& key) const {
    refresh();
    std::lock_guard lock(state_->mutex);
    return currentLocked(key);
}

void UserDefaults::set(const std::string& key, Json value) {
    if (queue_) enqueue(key, std::move(value));
    else store(key, std::move(value));
}

void UserDefaults::remove(const std::string& key) {
    if (queue_) enqueue(key, std::nullopt);
    else store(key, std::nullopt);
}

void UserDefaults::registerDefaults(const std::map<std::string, Json>& defaults) {
    std::lock_guard lock(state_->mutex);
    for (const auto& [key, value] : defaults) state_->registered.insert_or_assign(key, value);
}

void UserDefaults::store(const std::string& key, std::optional<Json> value) {
    std::vector<std::string> changed;
    {
        std::lock_guard lock(state_->mutex);
        auto fail = [&](const std::string& message) {
            // Logged once per run of failures: a full disk must not fill the journal with one line a change.
            if (!std::exchange(state_->failing, true)) logError(message);
            throw UserDefaultsError(UserDefaultsErrorCode::writeFailed, message);
        };
        try {
            std::filesystem::create_directories(file_.parent_path());
            FileLock fileLock(lockFile_);
            // The document as the other writers left it: only this key changes.
            std::map<std::string, Json> updated;
            const auto stamp = stampOf(file_);
            if (stamp == state_->stamp && !state_->writesRefused) {
                updated = state_->values;
            } else {
                const auto outcome = readDocument(file_, updated);
                state_->writesRefused = outcome == ReadOutcome::brokenInPlace;
                if (outcome != ReadOutcome::read) state_->stamp = stampOf(file_);
            }
            if (state_->writesRefused)
                fail("User defaults " + file_.string() +
                     " do not parse and could not be moved aside; not overwriting them");
            // Read under the lock, as the other writers left it: a document that holds the change is not written.
            writeChange(updated, key, value, file_, writer_);
            state_->stamp = stampOf(file_);
            changed = changedKeys(state_->values, updated);
            state_->values = std::move(updated);
        } catch (const UserDefaultsError&) {
            throw;
        } catch (const std::exception& error) {
            fail("Could not save user defaults " + file_.string() + ": " + error.what());
        }
        state_->failing = false;
    }
    if (std::find(changed.begin(), changed.end(), key) == changed.end()) changed.push_back(key);
    notifyAll(changed);
}

void UserDefaults::notifyAll(const std::vector<std::string>& keys) const {
    for (const auto& key : keys) {
        std::optional<Json> value;
        {
            std::lock_guard lock(state_->mutex);
            value = currentLocked(key);
        }
        notify(key, value);
    }
}

void UserDefaults::notify(const std::string& key, const std::optional<Json>& value) const {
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
    std::vector<std::string> changed;
    {
        std::lock_guard lock(state_->mutex);
        changed = loadLocked(false);
    }
    notifyAll(changed);
}

}  // namespace platform
