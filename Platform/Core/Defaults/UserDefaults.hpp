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
/// - The document is read when the defaults are made and again on reload(); each change is written at once,
///   atomically. A change that cannot be written throws UserDefaultsError(writeFailed) and changes nothing.
/// - A document that does not parse (or is not a JSON object) is moved aside to "<domain>.json.broken-<time>",
///   logged, and the domain starts empty; the broken file is never overwritten (when it cannot be moved, changes
///   are refused with writeFailed).
/// - Observers of a key are called after the new value is stored, on the thread that made the change (or that
///   called reload()), never under the defaults' lock.
///
/// All methods may be called from any thread. Other processes' changes are seen after reload().
class UserDefaults {
public:
    using Json = nlohmann::json;
    using Observer = std::function<void(const std::optional<Json>& newValue)>;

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
    explicit UserDefaults(std::string domain, std::optional<std::filesystem::path> folder = std::nullopt);
    ~UserDefaults();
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

private:
    struct State;
    void load(std::map<std::string, Json>& into);
    void store(const std::string& key, std::optional<Json> value);
    void notify(const std::string& key, const std::optional<Json>& value);

    std::string domain_;
    std::filesystem::path file_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
