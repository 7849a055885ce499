// Reads a folder tree with the cleaner's parallel directory scanner, building the tree with folder sizes summed,
// and prints one line: "entries <n> bytes <b> seconds <s> peak_kb <p> unreadable <u> other_mounts <m>".
// bytes is the root's size: what its files take on disk (allocated blocks, a file of several names once); links
// and special files are not entries.
//
//   korvel-scan-tree <folder>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

#include "Korvel/Modules/Clean/Scanning/DiskScanner.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-scan-tree <folder>\n");
        return 2;
    }
    std::error_code error;
    const auto folder = std::filesystem::absolute(argv[1], error).lexically_normal();
    std::string path = folder.string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();

    korvel::DiskScanner scanner({}, true);
    scanner.settings.searchBundles = true;  // the whole tree, as gdu reads it
    scanner.resetRunState();
    const auto root = korvel::FileNode::make(path, nullptr, 0, korvel::NodeType::directory);
    const auto result = scanner.run(root);

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("entries %lld bytes %lld seconds %.6f peak_kb %ld unreadable %zu other_mounts %zu\n",
                static_cast<long long>(result.totalFilesScanned), static_cast<long long>(root->size()),
                result.elapsed, usage.ru_maxrss, result.unreadableFolders.size(), result.otherFileSystems.size());
    return 0;
}
