/*
 * Pins down the tree node of the scans: its links to parent and children, its path arithmetic, its
 * equality and its JSON form. A child refers to its parent weakly, so the tests keep the folders
 * in local variables for as long as a parent is expected. One node can also be pointed at entry
 * after entry with standFor, and the tests check that nothing of the previous entry remains.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Korvel/Modules/Clean/Scanning/FileNode.hpp"
#include "KorvelFoundation/Coding/DecodingError.hpp"

namespace korvel {
namespace {

TEST(FileNodeTests, AllParentsListsNearestFirstWhileHeld) {
    auto root = FileNode::make("/r", nullptr, 0, NodeType::directory);
    auto middle = FileNode::make("/r/m", root, 0, NodeType::directory);
    auto leaf = FileNode::make("/r/m/f", middle, 3, NodeType::file);
    EXPECT_TRUE(root->allParents().empty());
    {
        // The list holds the folders while it lives, so it stays inside this block; outside, it
        // would keep middle alive past the reset below.
        const auto parents = leaf->allParents();
        ASSERT_EQ(parents.size(), 2u);
        EXPECT_EQ(parents[0], middle);
        EXPECT_EQ(parents[1], root);
    }

    middle.reset();  // nothing but the weak reference holds the folder now
    EXPECT_EQ(leaf->parent(), nullptr);
    // The root is still held here, but the way up leads through middle, so the list is empty and
    // does not skip to the root.
    EXPECT_TRUE(leaf->allParents().empty());
}

TEST(FileNodeTests, AStandInTakesTheEntryItIsMadeFor) {
    auto root = FileNode::make("/", nullptr, 0, NodeType::directory);
    auto folder = FileNode::make("/r/m", nullptr, 0, NodeType::directory);
    // One object serves all the cases below, so each call of standFor has to replace path, name,
    // size, type and parent together.
    FileNode standIn(std::string(), nullptr, 0, NodeType::file);
    const std::string longName(300, 'l');  // past any string's own storage
    struct Case {
        const FileNodePtr* parent;
        const char* name;
        std::int64_t size;
        NodeType type;
        // Null means that the expected path is built with appendPathComponent, as for the 300
        // letter name.
        const char* url;
    };
    // The root case must give "/top" without a doubled slash. The long name comes last, so the
    // short "x" that follows would show a leftover tail.
    for (const auto& c : {Case{&folder, "a.txt", 7, NodeType::file, "/r/m/a.txt"},
                          Case{&folder, "sub", 0, NodeType::directory, "/r/m/sub"},
                          Case{&root, "top", 3, NodeType::file, "/top"},
                          Case{&folder, longName.c_str(), 1, NodeType::file, nullptr}}) {
        standIn.standFor(*c.parent, c.name, c.size, c.type);
        EXPECT_EQ(standIn.url(), c.url ? std::string(c.url) : appendPathComponent((*c.parent)->url(), c.name));
        EXPECT_EQ(standIn.name(), c.name);
        EXPECT_EQ(standIn.size(), c.size);
        EXPECT_EQ(standIn.type(), c.type);
        EXPECT_EQ(standIn.parent(), *c.parent);
    }

    // Each folder in turn is the stand-in's parent, the last one gone or not.
    for (int i = 0; i < 50; ++i) {
        // The assignment drops the test's hold on the previous folder before standFor runs, so the
        // move to a new parent cannot count on the old one. For i = 7 the path becomes /r/m7/x.
        folder = FileNode::make("/r/m" + std::to_string(i), nullptr, 0, NodeType::directory);
        standIn.standFor(folder, "x", 0, NodeType::file);
        ASSERT_EQ(standIn.parent(), folder);
        EXPECT_EQ(standIn.url(), "/r/m" + std::to_string(i) + "/x");
    }
}

TEST(FileNodeTests, EqualityIsByPathOnly) {
    auto a = FileNode::make("/x/y", nullptr, 1, NodeType::file);
    // Size and type differ from a on purpose: neither may take part in equality or in the hash.
    auto b = FileNode::make("/x/y", nullptr, 99, NodeType::directory);
    auto c = FileNode::make("/x/z", nullptr, 1, NodeType::file);
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(FileNodeHash{}(a), FileNodeHash{}(b));
    EXPECT_FALSE(*a == *c);
}

// Two different paths whose hashes collide stay two members of a set: equality compares the paths.
TEST(FileNodeTests, HashCollisionDoesNotMergeNodes) {
    struct Colliding {
        // A constant hash makes each insert meet the earlier members, so FileNodeEqual alone
        // decides. The second /a has another size but is still a duplicate, and three inserts
        // leave two members.
        std::size_t operator()(const FileNodePtr&) const { return 7; }
    };
    std::unordered_set<FileNodePtr, Colliding, FileNodeEqual> set;
    set.insert(FileNode::make("/a", nullptr, 0, NodeType::file));
    set.insert(FileNode::make("/b", nullptr, 0, NodeType::file));
    set.insert(FileNode::make("/a", nullptr, 5, NodeType::file));
    EXPECT_EQ(set.size(), 2u);
}

TEST(FileNodeTests, NameAndExtension) {
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
    };
    // Only the part after the last dot is the extension, so a.tar.gz gives gz. A leading dot
    // starts a name and no extension, a trailing dot gives an empty one, and a trailing slash is
    // ignored.
    for (const Case& c : {Case{"/d/archive", "archive", ""}, Case{"/d/a.tar.gz", "a.tar.gz", "gz"},
                          Case{"/d/.bashrc", ".bashrc", ""}, Case{"/d/x.", "x.", ""},
                          Case{"/d/Tool.app/", "Tool.app", "app"}}) {
        auto node = FileNode::make(c.path, nullptr, 0, NodeType::file);
        EXPECT_EQ(node->name(), c.name) << c.path;
        EXPECT_EQ(node->fileExtension(), c.extension) << c.path;
    }
}

TEST(FileNodeTests, PathComponentCountCountsTheLeadingSlash) {
    // The root slash is a component of its own: /a/b/c counts 1 + 3 = 4, and a trailing slash adds
    // nothing.
    EXPECT_EQ(pathComponentCount("/"), 1);
    EXPECT_EQ(pathComponentCount("/a"), 2);
    EXPECT_EQ(pathComponentCount("/a/b/c"), 4);
    EXPECT_EQ(pathComponentCount("/a/b/c/"), 4);
    EXPECT_EQ(appendPathComponent("/", "a"), "/a");
    EXPECT_EQ(appendPathComponent("/a/", "b"), "/a/b");
}

TEST(FileNodeTests, EncodingRoundTripsATree) {
    auto root = FileNode::make("/r/with space", nullptr, 30, NodeType::directory);
    auto child = FileNode::make("/r/with space/f", root, 30, NodeType::file);
    // The parent given to make is the link upwards; appendChild adds the link downwards, which
    // lets the encoded root carry its child.
    root->appendChild(child);
    const JSON json = encodeFileNode(*child);
    // The path is written as a file URL, so the space becomes %20; decoding has to turn it back.
    EXPECT_EQ(json.at("url"), "file:///r/with%20space/f");
    EXPECT_EQ(json.at("type"), 1);
    EXPECT_EQ(json.at("parent").at("url"), "file:///r/with%20space");

    const auto decoded = decodeFileNode(encodeFileNode(*root));
    EXPECT_EQ(decoded->url(), "/r/with space");
    EXPECT_EQ(decoded->size(), 30);
    ASSERT_EQ(decoded->children().size(), 1u);
    EXPECT_EQ(decoded->children()[0]->url(), "/r/with space/f");
    // The child's parent must be the decoded root itself, not an equal copy. It is a weak link, so
    // decoded has to stay held.
    EXPECT_EQ(decoded->children()[0]->parent(), decoded);
}

TEST(FileNodeTests, DecodingRefusesUnknownTypesAndMissingKeys) {
    JSON json = encodeFileNode(*FileNode::make("/f", nullptr, 1, NodeType::file));
    json["type"] = 11;
    EXPECT_THROW(decodeFileNode(json), DecodingError);
    // The type is made valid again first, so the second throw can only come from the missing key.
    // The key is required even for a node without a parent.
    json["type"] = 1;
    json.erase("parent");
    EXPECT_THROW(decodeFileNode(json), DecodingError);
    EXPECT_FALSE(fromRawValue<NodeType>(11).has_value());
    EXPECT_EQ(fromRawValue<NodeType>(5), NodeType::link);
}

}  // namespace
}  // namespace korvel
