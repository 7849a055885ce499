#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Korvel/Modules/Clean/Scanning/NodeType.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

class FileNode;
using FileNodePtr = std::shared_ptr<FileNode>;

/// One file or folder found by a scan. `url` is the absolute path (the file URL's path, kept as text because
/// a scan makes hundreds of thousands of them). A node owns its children; the parent is weak, so a folder node
/// that nothing else holds goes away once its traversal is over. Nodes are equal when their paths are equal.
///
/// `size` is read and added to atomically (many traversals add to the same ancestors); everything else is set
/// before the node is shared, and `children` is appended to only by the traversal that reads the folder.
class FileNode {
public:
    FileNode(std::string url, const FileNodePtr& parent, std::int64_t size, NodeType type)
        : url_(std::move(url)), parent_(parent), size_(size), type_(type) {}
    static FileNodePtr make(std::string url, const FileNodePtr& parent, std::int64_t size, NodeType type) {
        return std::make_shared<FileNode>(std::move(url), parent, size, type);
    }
    FileNode(const FileNode&) = delete;
    FileNode& operator=(const FileNode&) = delete;

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    std::filesystem::path path() const { return url_; }

    std::int64_t size() const { return size_.load(std::memory_order_relaxed); }
    void setSize(std::int64_t size) { size_.store(size, std::memory_order_relaxed); }
    void addSize(std::int64_t bytes) { size_.fetch_add(bytes, std::memory_order_relaxed); }

    const std::vector<FileNodePtr>& children() const { return children_; }
    void setChildren(std::vector<FileNodePtr> children) { children_ = std::move(children); }
    void appendChild(FileNodePtr child) { children_.push_back(std::move(child)); }

    FileNodePtr parent() const { return parent_.lock(); }
    void setParent(const FileNodePtr& parent) { parent_ = parent; }
    /// Makes this node stand for the entry `name` of `parent` (its url `appendPathComponent(parent's url, name)`),
    /// reusing the storage of its path: a scan's stand-in for the entries nothing keeps. Never for a node that is
    /// shared; the children are left alone.
    void standFor(const FileNodePtr& parent, std::string_view name, std::int64_t size, NodeType type);

    NodeType type() const { return type_; }
    bool isDirectory() const { return type_ == NodeType::directory; }

    /// The last path component.
    std::string_view name() const;
    /// The text after the name's last dot; empty when there is none, for a name that only starts with a dot
    /// (".bashrc") and for a name ending in a dot.
    std::string fileExtension() const;
    /// The ancestors, nearest first, as long as each is still held by someone.
    std::vector<FileNodePtr> allParents() const;

    friend bool operator==(const FileNode& a, const FileNode& b) { return a.url_ == b.url_; }

private:
    std::string url_;
    std::weak_ptr<FileNode> parent_;
    std::atomic<std::int64_t> size_;
    std::vector<FileNodePtr> children_;
    NodeType type_;
};

/// Hashing and equality of node pointers by path, for sets and maps of nodes.
struct FileNodeHash {
    std::size_t operator()(const FileNodePtr& node) const { return node ? std::hash<std::string>{}(node->url()) : 0; }
};
struct FileNodeEqual {
    bool operator()(const FileNodePtr& a, const FileNodePtr& b) const {
        if (!a || !b) return a == b;
        return *a == *b;
    }
};

/// Keyed encoding: "url" (a file URL), "size", "children" (each encoded the same way), "parent", "type". The
/// parent is written shallow (its url, size and type, no children, a null parent), so a tree encodes once; a
/// decoded node's children point back to it. "parent" must be present and may be null for a root.
JSON encodeFileNode(const FileNode& node);
FileNodePtr decodeFileNode(const JSON& json);

/// The number of path components of an absolute path, the leading "/" counting as one ("/a/b" has 3).
int pathComponentCount(std::string_view path);
/// `folder` joined with `name` ("/" + "a" is "/a").
std::string appendPathComponent(std::string_view folder, std::string_view name);

}  // namespace korvel
