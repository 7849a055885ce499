#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/FileCollector.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

// The collectors of the cleaner's scans. Names and extensions are compared exactly (case-sensitively), and the
// extension rules look at the path only, so they keep files and folders alike.

/// Every node that is not a folder ("files").
class NonDirectoryCollector : public FileCollector {
public:
    NonDirectoryCollector() : FileCollector(true) {}
    std::string name() const override { return "files"; }
    bool predicate(const FileNode& node) override { return !node.isDirectory(); }
};

/// Files other than ".DS_Store" ("filesIgnoringDsStore").
class NonDSStoreFileCollector : public FileCollector {
public:
    NonDSStoreFileCollector() : FileCollector(true) {}
    std::string name() const override { return "filesIgnoringDsStore"; }
    bool predicate(const FileNode& node) override { return !node.isDirectory() && node.name() != ".DS_Store"; }
};

/// Folders only ("directories").
class DirectoryCollector : public FileCollector {
public:
    DirectoryCollector() : FileCollector(true) {}
    std::string name() const override { return "directories"; }
    bool predicate(const FileNode& node) override { return node.isDirectory(); }
};

/// Installer packages ("packages"): "pkg", and the Linux packages "deb" and "rpm".
class PackageCollector : public FileCollector {
public:
    PackageCollector() : FileCollector(true) {}
    std::string name() const override { return "packages"; }
    bool predicate(const FileNode& node) override;
    static bool isPackageExtension(std::string_view extension);
};

/// Disk images ("diskImages"): "dmg", and the images "iso" and "img" that Linux software ships as.
class DiskImageCollector : public FileCollector {
public:
    DiskImageCollector() : FileCollector(true) {}
    std::string name() const override { return "diskImages"; }
    bool predicate(const FileNode& node) override;
    static bool isDiskImageExtension(std::string_view extension);
};

/// Build archives ("xcodeArchives"): "xcarchive".
class XcodeArchiveCollector : public FileCollector {
public:
    XcodeArchiveCollector() : FileCollector(true) {}
    std::string name() const override { return "xcodeArchives"; }
    bool predicate(const FileNode& node) override { return node.fileExtension() == "xcarchive"; }
};

/// Applications ("applications"): bundles ("app") and desktop entries ("desktop").
class ApplicationCollector : public FileCollector {
public:
    ApplicationCollector() : FileCollector(true) {}
    std::string name() const override { return "applications"; }
    bool predicate(const FileNode& node) override {
        const auto extension = node.fileExtension();
        return extension == "app" || extension == "desktop";
    }
};

/// Keeps a node that every evaluator accepts (stopping at the first that does not) and counts every node
/// offered ("search").
class SearchFileCollector : public FileCollector {
public:
    using Evaluator = std::function<bool(const FileNode&)>;
    /// `threadSafeEvaluators`: the evaluators read only the node, and may run on several threads at once.
    explicit SearchFileCollector(std::vector<Evaluator> evaluators, bool threadSafeEvaluators = false)
        : FileCollector(threadSafeEvaluators), evaluators_(std::move(evaluators)) {}

    std::string name() const override { return "search"; }
    bool predicate(const FileNode& node) override;

    std::int64_t evaluatedCount() const { return evaluatedCount_.load(); }
    void setEvaluatedCount(std::int64_t count) { evaluatedCount_.store(count); }
    const std::vector<Evaluator>& evaluators() const { return evaluators_; }

private:
    std::atomic<std::int64_t> evaluatedCount_{0};
    std::vector<Evaluator> evaluators_;
};

/// Keeps nothing; adds the size of every node offered to `totalSize` ("size"). Over a tree-building scan
/// folder sizes would be counted again on top of their files'.
class SizeCollector : public FileCollector {
public:
    SizeCollector() : FileCollector(true) {}
    std::string name() const override { return "size"; }
    bool predicate(const FileNode& node) override {
        totalSize_.fetch_add(node.size(), std::memory_order_relaxed);
        return false;
    }
    std::int64_t totalSize() const { return totalSize_.load(); }
    void setTotalSize(std::int64_t size) { totalSize_.store(size); }

private:
    std::atomic<std::int64_t> totalSize_{0};
};

/// The seven simple collectors by name; the raw value is the case name and the name of the collector made.
enum class FileCollectorOptions { files, filesIgnoringDsStore, directories, filesAndDirectories, packages, diskImages,
                                  xcodeArchives };

inline constexpr RawValueTable<FileCollectorOptions, std::string_view, 7> kFileCollectorOptionsRawValues{{{
    {FileCollectorOptions::files, "files"},
    {FileCollectorOptions::filesIgnoringDsStore, "filesIgnoringDsStore"},
    {FileCollectorOptions::directories, "directories"},
    {FileCollectorOptions::filesAndDirectories, "filesAndDirectories"},
    {FileCollectorOptions::packages, "packages"},
    {FileCollectorOptions::diskImages, "diskImages"},
    {FileCollectorOptions::xcodeArchives, "xcodeArchives"},
}}};
constexpr const auto& rawValueTable(FileCollectorOptions) { return kFileCollectorOptionsRawValues; }

/// A new, empty collector of the class the option selects.
FileCollectorPtr makeCollector(FileCollectorOptions option);

}  // namespace korvel
