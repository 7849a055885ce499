#include "Korvel/Modules/Clean/Scanning/FileCollector.hpp"

namespace korvel {

void FileCollector::collect(const FileNodePtr& node) {
    // Many threads offer every node of a tree: a rule of the node alone is applied without the lock.
    collect(*node, [&node]() -> const FileNodePtr& { return node; });
}

void FileCollector::keep(const FileNodePtr& node) {
    files_.push_back(node);
    if (didCollectFileCallback_) didCollectFileCallback_(files_);
}

std::vector<FileNodePtr> FileCollector::files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

void FileCollector::setFiles(std::vector<FileNodePtr> files) {
    std::lock_guard lock(mutex_);
    files_ = std::move(files);
}

void FileCollector::setDidCollectFileCallback(Callback callback) {
    std::lock_guard lock(mutex_);
    didCollectFileCallback_ = std::move(callback);
}

}  // namespace korvel
