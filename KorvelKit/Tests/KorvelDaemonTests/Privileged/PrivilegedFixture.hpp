/*
 * Lets tests use system paths such as /home/alice/x while all files live in a temporary folder. A
 * test fills a FakeRoot, runs the code under test on its path(), and compares tree() with an
 * earlier listing passed through without(). FakeAuthority and account() supply the caller's side
 * with fixed answers. LogCapture replaces the log sinks of the whole process while it lives, so
 * captures have to end in the reverse order of their creation.
 */
#pragma once

// Helpers shared by the tests of the privileged routes: a fake root folder, tree listings, fake tools and a
// recording authority.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KorvelDaemon/Privileged/AdministratorAuthority.hpp"
#include "KorvelDaemon/Privileged/CallerAccount.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace korvel::testing {

namespace fs = std::filesystem;

// Owns its folder and deletes it at the end, hence no copies: a second owner would remove the tree
// under the first. at() strips the leading slash before joining, since appending an absolute path
// would discard the root.
class FakeRoot {
public:
    FakeRoot() {
        // mkdtemp() writes the final name over the X characters, so the pattern must be a
        // modifiable string.
        std::string pattern = (fs::temp_directory_path() / "korvel-privileged-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        // Resolves links in the location of the temporary folder, so path_ names the real folder.
        path_ = fs::canonical(pattern);
    }
    ~FakeRoot() {
        // The overload with an error code keeps a failed cleanup from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    FakeRoot(const FakeRoot&) = delete;
    FakeRoot& operator=(const FakeRoot&) = delete;

    const fs::path& path() const { return path_; }
    /// The file at a path as the system sees it ("/home/alice/x").
    fs::path at(const std::string& systemPath) const { return path_ / fs::path(systemPath).relative_path(); }

    // Creates missing parent folders and replaces the text of an existing file. A failed write is
    // not reported.
    void file(const std::string& systemPath, const std::string& text = "x") const {
        fs::create_directories(at(systemPath).parent_path());
        std::ofstream(at(systemPath)) << text;
    }
    void folder(const std::string& systemPath) const { fs::create_directories(at(systemPath)); }
    // The target is stored as given and need not exist; an absolute one leads out of the fake
    // root. Throws if the name is taken.
    void link(const std::string& systemPath, const std::string& target) const {
        fs::create_directories(at(systemPath).parent_path());
        fs::create_symlink(target, at(systemPath));
    }
    // A file that cannot be opened reads as empty text, so use exists() to tell the two apart.
    std::string read(const std::string& systemPath) const {
        std::ifstream in(at(systemPath));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& systemPath) const {
        // lstat() looks at the link itself, so a link with a missing target still exists.
        struct stat info {};
        return ::lstat(at(systemPath).c_str(), &info) == 0;
    }

    /// Every item below the root as a system path, links as themselves.
    std::set<std::string> tree() const {
        std::set<std::string> items;
        // The iterator does not descend into linked folders by default, so a link adds one entry
        // and nothing from behind it.
        for (auto it = fs::recursive_directory_iterator(path_); it != fs::recursive_directory_iterator(); ++it)
            items.insert("/" + it->path().lexically_relative(path_).string());
        return items;
    }

    /// An executable script at a system path.
    fs::path script(const std::string& systemPath, const std::string& body) const {
        file(systemPath, "#!/bin/sh\n" + body);
        // Amounts to mode 0755: everyone may run it, only the owner may change it.
        fs::permissions(at(systemPath), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        return at(systemPath);
    }

private:
    fs::path path_;
};

/// `items` without `removed` and everything below it.
inline std::set<std::string> without(std::set<std::string> items, const std::string& removed) {
    // The added slash limits the match to real children: removing /a/b takes /a/b/c but keeps
    // /a/bc. erase() returns the next element, so the loop advances only in the other case.
    for (auto it = items.begin(); it != items.end();)
        it = (*it == removed || it->rfind(removed + "/", 0) == 0) ? items.erase(it) : std::next(it);
    return items;
}

// Gives the same answer whoever asks, and records how often it was asked and whether the last
// question allowed interaction.
class FakeAuthority final : public AdministratorAuthority {
public:
    explicit FakeAuthority(bool administrator) : administrator(administrator) {}
    bool isAdministrator(const platform::ipc::PeerIdentity&, const std::optional<CallerAccount>&,
                         bool allowInteraction) override {
        ++asked;
        lastInteraction = allowInteraction;
        return administrator;
    }
    bool administrator;
    int asked = 0;
    bool lastInteraction = false;
};

// The group id takes the number of the uid and is the only group, so uid 1000 yields group 1000
// and the list {1000}.
inline CallerAccount account(uid_t uid, const std::string& name, const std::string& home) {
    return CallerAccount{uid, static_cast<gid_t>(uid), name, home, {static_cast<gid_t>(uid)}};
}

/// Collects the log while it lives.
class LogCapture {
public:
    // The current sinks are saved before they are replaced, and sink_ is already built when the
    // body runs, because members are initialised first.
    LogCapture() : previous_(platform::UnifiedLog::sinks()) {
        platform::UnifiedLog::setSinks({sink_});
    }
    ~LogCapture() { platform::UnifiedLog::setSinks(previous_); }
    std::vector<std::string> messages() const {
        std::vector<std::string> lines;
        for (const auto& record : sink_->records()) lines.push_back(record.message);
        return lines;
    }
    // Looks for the text within single messages; a text spread over two records is not found.
    bool contains(const std::string& text) const {
        for (const std::string& line : messages())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    platform::UnifiedLog::SinkList previous_;
    std::shared_ptr<platform::MemoryLogSink> sink_ = std::make_shared<platform::MemoryLogSink>();
};

}  // namespace korvel::testing
