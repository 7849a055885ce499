#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/FileNode.hpp"

namespace korvel {

/// Decides, node by node, what a scan keeps. The scanner offers every node it creates to each collector of the
/// run (`collect`); a node the rule accepts is appended to `files`. Each collector has its own recursive lock,
/// held for the rule, the append and the callback, so many scanning threads can offer nodes at once. Read
/// `files` after the scan, or under `withLock` while it runs.
///
/// The base class keeps every node ("filesAndDirectories"). Collectors are equal when their names are.
class FileCollector {
public:
    using Callback = std::function<void(const std::vector<FileNodePtr>&)>;

    /// `concurrentPredicate`: the rule reads only the node (and atomics), so the scanning threads may apply it
    /// at once; only keeping a node takes the lock. Otherwise the rule runs under the lock, one node at a time.
    explicit FileCollector(bool concurrentPredicate = false) : concurrentPredicate_(concurrentPredicate) {}
    virtual ~FileCollector() = default;
    FileCollector(const FileCollector&) = delete;
    FileCollector& operator=(const FileCollector&) = delete;

    virtual std::string name() const { return "filesAndDirectories"; }
    /// The rule; the base accepts every node.
    virtual bool predicate(const FileNode&) { return true; }

    void collect(const FileNodePtr& node);
    /// Offers an entry by a stand-in (`candidate`, which is neither kept nor held past the call): only an entry
    /// the rule accepts is made a node of its own, by `make` (which returns the same node each time it is
    /// called), and kept. So an entry that no collector keeps costs the scan no node.
    template <class Make>
    void collect(const FileNode& candidate, Make&& make) {
        if (concurrentPredicate_ && !predicate(candidate)) return;
        std::lock_guard lock(mutex_);
        if (!concurrentPredicate_ && !predicate(candidate)) return;
        keep(make());
    }

    std::vector<FileNodePtr> files() const;
    void setFiles(std::vector<FileNodePtr> files);
    /// Called on the scanning thread, under the lock, with the whole list after every addition.
    void setDidCollectFileCallback(Callback callback);

    /// Runs `body` under the collector's lock (for reads while a scan still runs).
    template <class Body>
    auto withLock(Body&& body) const {
        std::lock_guard lock(mutex_);
        return body();
    }

    std::size_t hash() const { return std::hash<std::string>{}(name()); }
    friend bool operator==(const FileCollector& a, const FileCollector& b) { return a.name() == b.name(); }

protected:
    mutable std::recursive_mutex mutex_;
    std::vector<FileNodePtr> files_;

private:
    void keep(const FileNodePtr& node);

    const bool concurrentPredicate_;
    Callback didCollectFileCallback_;
};

using FileCollectorPtr = std::shared_ptr<FileCollector>;

}  // namespace korvel
