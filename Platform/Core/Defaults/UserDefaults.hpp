#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

enum class UserDefaultsErrorCode { invalidDomain, writeFailed };

inline constexpr std::array<std::pair<UserDefaultsErrorCode, std::string_view>, 2> kUserDefaultsErrorCodeTable{{
    {UserDefaultsErrorCode::invalidDomain, "invalidDomain"},
    {UserDefaultsErrorCode::writeFailed, "writeFailed"},
}};

inline constexpr std::string_view rawValue(UserDefaultsErrorCode code) {
    for (const auto& [value, raw] : kUserDefaultsErrorCodeTable)
        if (value == code) return raw;
    return {};
}

inline constexpr std::optional<UserDefaultsErrorCode> userDefaultsErrorCodeFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kUserDefaultsErrorCodeTable)
        if (name == raw) return value;
    return std::nullopt;
}

class UserDefaultsError : public std::runtime_error {
public:
    UserDefaultsError(UserDefaultsErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    UserDefaultsErrorCode code() const { return code_; }

private:
    UserDefaultsErrorCode code_;
};

/// A typed key with the value it has when nothing (or a value of another type) is stored.
template <class T>
struct UserDefaultsKey {
    std::string name;
    T defaultValue;
};

/// The user defaults of one domain: one JSON object in "<folder>/<domain>.json", by default under
/// $XDG_CONFIG_HOME/org.brenlow/.
///
/// - Several writers share one file (objects of one process, other processes): a change takes the domain's
///   lock file ("<folder>/.<domain>.json.lock", flock), reads the document as it is on disk now, changes only
///   its own key and writes the result atomically, so no writer erases another's keys. Reads notice when the
///   file was replaced since it was last read and read it again.
/// - A change that cannot be written throws UserDefaultsError(writeFailed), changes nothing (the old file stays
///   as it was) and is logged once until a later change is saved again.
/// - A document that does not parse (or is not a JSON object) is moved aside to "<domain>.json.broken-<time>",
///   logged, and the domain starts empty; the broken file is never overwritten (when it cannot be moved, changes
///   are refused with writeFailed).
/// - Observers of a key are called after the new value is stored, on the thread that made the change (or that
///   read the defaults first after another writer's change, or called reload()), never under the defaults' lock.
///
/// All methods may be called from any thread. A process should hold one object per domain: shared().
class UserDefaults {
public:
    using Json = nlohmann::json;
    using Observer = std::function<void(const std::optional<Json>& newValue)>;
    /// Told why a write made in the background failed; called on the writing thread.
    using FailureHandler = std::function<void(const std::string& reason)>;
    /// Writes the document's bytes to its path; AtomicFile::write unless a test stands in.
    using Writer = std::function<void(const std::filesystem::path& path, std::string_view bytes)>;

    /// Removes its observer when destroyed.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&&) noexcept = default;
        Observation& operator=(Observation&&) noexcept;
        ~Observation();
        void cancel();

    private:
        friend class UserDefaults;
        std::function<void()> cancel_;
    };

    /// Throws UserDefaultsError(invalidDomain) for a domain that is not a plain file name (letters, digits, ".",
    /// "-" and "_"; not "." or "..").
    explicit UserDefaults(std::string domain, std::optional<std::filesystem::path> folder = std::nullopt,
                          Writer writer = nullptr);
    ~UserDefaults();

    /// The process's one object for a domain (and folder): everyone who reads or writes the domain shares it, so
    /// registered defaults and observers are seen by all. Made on first use; throws like the constructor.
    static std::shared_ptr<UserDefaults> shared(const std::string& domain,
                                                std::optional<std::filesystem::path> folder = std::nullopt);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    /// $XDG_CONFIG_HOME/org.brenlow (else ~/.config/org.brenlow).
    static std::filesystem::path defaultFolder();

    const std::string& domain() const { return domain_; }
    const std::filesystem::path& file() const { return file_; }

    /// The stored value, or the registered default, or none.
    std::optional<Json> object(const std::string& key) const;
    void set(const std::string& key, Json value);
    void remove(const std::string& key);
    /// Values used for keys that have no stored value; kept in memory only.
    void registerDefaults(const std::map<std::string, Json>& defaults);

    template <class T>
    T value(const UserDefaultsKey<T>& key) const {
        const auto stored = object(key.name);
        if (!stored) return key.defaultValue;
        try {
            return stored->template get<T>();
        } catch (const nlohmann::json::exception&) {
            return key.defaultValue;  // a value of another type reads as the default
        }
    }
    template <class T>
    void set(const UserDefaultsKey<T>& key, const T& value) {
        set(key.name, Json(value));
    }

    Observation observe(const std::string& key, Observer observer);

    /// Reads the document again and tells the observers of every key whose value changed.
    void reload();

    /// From now on set() and remove() change the value in memory at once (its observers are told on the calling
    /// thread) and leave the file's write (lock, merge, atomic replace with its fsync) to a serial queue of this
    /// object's own (holding a thread only while writes wait), in the order made: a GUI thread never waits for the
    /// disk. A write that fails keeps the old
    /// file, is logged once as a direct one is, drops the value it could not save (reads give the file's again)
    /// and calls onFailure with the reason.
    void saveInBackground(FailureHandler onFailure);
    /// Returns when every write queued so far has been made or has failed.
    void flush();
    /// flush() for every shared() object: at quit, before the process ends.
    static void flushAll();

private:
    struct State;
    struct Queue;
    struct Pending;
    void enqueue(const std::string& key, std::optional<Json> value);
    void writeQueued(const std::string& key, const std::optional<Json>& value, std::uint64_t generation);
    std::optional<Json> currentLocked(const std::string& key) const;
    // Reads the document into the cache (under the state's lock) and gives the keys whose value changed.
    std::vector<std::string> loadLocked(bool onlyWhenReplaced) const;
    void refresh() const;
    void store(const std::string& key, std::optional<Json> value);
    void notify(const std::string& key, const std::optional<Json>& value) const;
    void notifyAll(const std::vector<std::string>& keys) const;

    std::string domain_;
    std::filesystem::path file_;
    std::filesystem::path lockFile_;
    Writer writer_;
    std::shared_ptr<State> state_;
    std::unique_ptr<Queue> queue_;
};

}  // namespace platform
