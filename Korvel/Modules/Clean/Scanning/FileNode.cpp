/*
 * Derives names and extensions from a node's path text, refills a reusable node, and converts
 * trees to and from JSON. Encoding and decoding both recurse through the children, and only the
 * top-level node carries its parent in the JSON. Below it, the links are rebuilt from the nesting.
 */
#include "Korvel/Modules/Clean/Scanning/FileNode.hpp"

#include "KorvelFoundation/Coding/DecodingError.hpp"
#include "KorvelXPC/Routes/LaunchItemMutationRequest.hpp"

namespace korvel {

// The view points into `url_`, so it is valid only until the path changes. "/a/b/" gives "b"; "/"
// keeps its one slash and gives an empty name.
std::string_view FileNode::name() const {
    std::string_view path = url_;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FileNode::fileExtension() const {
    const auto base = name();
    const auto dot = base.rfind('.');
    // A dot at position 0 marks a hidden name, not an extension. "a.tar.gz" gives "gz".
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(base.substr(dot + 1));
}

void FileNode::standFor(const FileNodePtr& parent, std::string_view name, std::int64_t size, NodeType type) {
    // The parent is set again only when it changes: a thread reads a folder's entries one after another.
    // Owners are compared, not addresses: the weak reference keeps the old parent's control block, so a new
    // folder is never taken for it.
    if (parent_.owner_before(parent) || parent.owner_before(parent_)) parent_ = parent;
    // `name` must not view this node's own path, which is overwritten before `name` is appended.
    // Without a parent the folder is empty and the path becomes "/" plus the name.
    const std::string_view folder = parent ? std::string_view(parent->url()) : std::string_view();
    url_.assign(folder);
    if (url_.empty() || url_.back() != '/') url_.push_back('/');
    url_.append(name);
    setSize(size);
    type_ = type;
}

std::vector<FileNodePtr> FileNode::allParents() const {
    std::vector<FileNodePtr> parents;
    // Each step locks a weak reference, so the walk stops at the first ancestor that is gone, even
    // if higher ones are still alive.
    for (auto next = parent(); next; next = next->parent()) parents.push_back(next);
    return parents;
}

namespace {

JSON encodeNode(const FileNode& node, bool withParent) {
    JSON json = JSON::object();
    json["url"] = fileURLText(node.path());
    json["size"] = node.size();
    JSON children = JSON::array();
    // Children are encoded with a null parent, since their place in the array already tells it.
    for (const auto& child : node.children()) children.push_back(encodeNode(*child, false));
    json["children"] = std::move(children);
    // The strong pointer keeps the parent alive while its fields are read; an expired parent is
    // written as null, like a root's.
    const auto parent = withParent ? node.parent() : nullptr;
    if (parent) {
        JSON shallow = JSON::object();
        shallow["url"] = fileURLText(parent->path());
        shallow["size"] = parent->size();
        shallow["children"] = JSON::array();
        shallow["parent"] = nullptr;
        shallow["type"] = rawValue(parent->type());
        json["parent"] = std::move(shallow);
    } else {
        json["parent"] = nullptr;
    }
    json["type"] = rawValue(node.type());
    return json;
}

// Throws on the first bad field. `parentOverride` is used only below the top level, where "parent"
// must be present but its value is ignored.
FileNodePtr decodeNode(const JSON& json, const FileNodePtr& parentOverride, bool topLevel) {
    KeyedDecoder decoder(json);
    const auto urlText = decoder.required<std::string>("url");
    const auto path = pathFromFileURLText(urlText);
    if (!path) throw DecodingError(DecodingError::Code::dataCorrupted, "url", "Invalid file URL " + urlText + ".");
    const auto size = decoder.required<std::int64_t>("size");
    const auto type = decoder.required<NodeType>("type");
    if (!json.contains("children")) {
        throw DecodingError(DecodingError::Code::keyNotFound, "children", "No value associated with key \"children\".");
    }
    if (!json.contains("parent")) {
        throw DecodingError(DecodingError::Code::keyNotFound, "parent", "No value associated with key \"parent\".");
    }
    FileNodePtr parent = parentOverride;
    FileNodePtr decodedParent;  // a top-level node's decoded parent is held by nothing but the weak reference
    if (topLevel && !json.at("parent").is_null()) decodedParent = decodeNode(json.at("parent"), nullptr, false);
    // The node must exist before its children are decoded, because each of them takes it as
    // parent.
    auto node = FileNode::make(path->string(), topLevel ? decodedParent : parent, size, type);
    const auto& children = json.at("children");
    if (!children.is_array()) coding::throwTypeMismatch("an array", children);
    for (const auto& child : children) node->appendChild(decodeNode(child, node, false));
    return node;
}

}  // namespace

JSON encodeFileNode(const FileNode& node) { return encodeNode(node, true); }

FileNodePtr decodeFileNode(const JSON& json) { return decodeNode(json, nullptr, true); }

// Runs of slashes and a trailing slash add nothing: "/a//b/" is 1 for the root plus "a" and "b",
// so 3. An empty path has 0.
int pathComponentCount(std::string_view path) {
    int count = 0;
    std::size_t i = 0;
    if (!path.empty() && path.front() == '/') {
        count = 1;
        i = 1;
    }
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/') ++i;
        if (i >= path.size()) break;
        ++count;
        while (i < path.size() && path[i] != '/') ++i;
    }
    return count;
}

std::string appendPathComponent(std::string_view folder, std::string_view name) {
    std::string joined;
    joined.reserve(folder.size() + name.size() + 1);
    joined.append(folder);
    // An empty folder also gets the slash, so "" and "a" give "/a".
    if (joined.empty() || joined.back() != '/') joined.push_back('/');
    joined.append(name);
    return joined;
}

}  // namespace korvel
