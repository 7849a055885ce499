/*
 * Holds the collector rules that are defined outside the header and turns an option into a new
 * collector. The inherited `collect` calls `predicate` and appends the node when it returns true.
 * The extension rules go through static helpers, which can also be asked about an extension
 * without a node.
 */
#include "Korvel/Modules/Clean/Scanning/FileCollectors.hpp"

namespace korvel {

bool PackageCollector::isPackageExtension(std::string_view extension) {
    return extension == "pkg" || extension == "deb" || extension == "rpm";
}

bool PackageCollector::predicate(const FileNode& node) { return isPackageExtension(node.fileExtension()); }

bool DiskImageCollector::isDiskImageExtension(std::string_view extension) {
    return extension == "dmg" || extension == "iso" || extension == "img";
}

bool DiskImageCollector::predicate(const FileNode& node) { return isDiskImageExtension(node.fileExtension()); }

bool SearchFileCollector::predicate(const FileNode& node) {
    // Counted before the evaluators run, so rejected nodes count too. Relaxed order is enough for
    // a tally that publishes no other data.
    evaluatedCount_.fetch_add(1, std::memory_order_relaxed);
    for (const auto& evaluator : evaluators_) {
        if (!evaluator(node)) return false;
    }
    // Also reached with no evaluators, so an empty list keeps every node.
    return true;
}

FileCollectorPtr makeCollector(FileCollectorOptions option) {
    switch (option) {
        case FileCollectorOptions::files: return std::make_shared<NonDirectoryCollector>();
        case FileCollectorOptions::filesIgnoringDsStore: return std::make_shared<NonDSStoreFileCollector>();
        case FileCollectorOptions::directories: return std::make_shared<DirectoryCollector>();
        case FileCollectorOptions::filesAndDirectories: return std::make_shared<FileCollector>();
        case FileCollectorOptions::packages: return std::make_shared<PackageCollector>();
        case FileCollectorOptions::diskImages: return std::make_shared<DiskImageCollector>();
        case FileCollectorOptions::xcodeArchives: return std::make_shared<XcodeArchiveCollector>();
    }
    // Reached only by a value outside the enumerators, such as one from a cast.
    return std::make_shared<FileCollector>();
}

}  // namespace korvel
