#include "Korvel/Modules/Clean/Scanning/FileCollector.hpp"

namespace korvel {

void FileCollector::collect(const FileNodePtr& node) {
    std::lock_guard lock(mutex_);
    if (!predicate(*node)) return;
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
