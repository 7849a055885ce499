/*
 * Runs the queue, stack and collection navigators through tables of small edits and checks the
 * resulting routes and the notifications sent. Each case gives a start list, an edit and the
 * expected outcome; the test builds the navigator, attaches a Recorder, applies the edit and
 * compares. Notifications are checked apart from the routes because some edits notify without
 * changing anything, while others stay silent.
 */
#include <functional>

#include "BrenlowCore/Navigation/Navigator.hpp"
#include "NavigationTestSupport.hpp"

namespace brenlow {
namespace {

// Each number converts to an AnyRoute, so the tables can be written with plain integers.
RouteList routes(const std::vector<int>& values) {
    RouteList list;
    for (int v : values) list.push_back(v);
    return list;
}

/// Every list a navigator publishes after the subscription's first (current) one.
template <class N>
struct Recorder {
    // The callbacks capture `this`, so a recorder must stay where it was built. The clear() comes
    // last because subscribing already delivers the current list, which is not an edit.
    explicit Recorder(N& navigator) {
        subscription = navigator.routesPublisher().sink([this](const RouteList& list) { published.push_back(list); });
        willChange = navigator.objectWillChange().publisher().sink([this](const auto&) { ++announcements; });
        published.clear();
    }
    std::vector<RouteList> published;
    int announcements = 0;
    platform::AnyCancellable subscription, willChange;
};

struct QueueCase {
    const char* name;
    std::vector<int> start;
    // An edit may hold expectations of its own, as the popFirst cases do for the returned route.
    std::function<void(QueueNavigator&)> edit;
    std::vector<int> end;
    int notifications;
    // Found by GoogleTest through argument lookup, so a failure prints the case's name rather than
    // its raw bytes.
    friend void PrintTo(const QueueCase& c, std::ostream* out) { *out << c.name; }
};

class QueueNavigatorTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueNavigatorTest, EditsTheQueueWithItsNotificationCount) {
    const auto& c = GetParam();
    QueueNavigator queue(routes(c.start));
    Recorder recorder(queue);
    c.edit(queue);
    EXPECT_EQ(queue.routes(), routes(c.end));
    EXPECT_EQ(static_cast<int>(recorder.published.size()), c.notifications);
    // Each published list must come with one objectWillChange announcement, so both counts are
    // held to the same number.
    EXPECT_EQ(recorder.announcements, c.notifications);
}

// Pushing one queued route is silent, but pushing a list always notifies here, even if nothing in
// it is new. The list is filtered against the queue as it was before the push: {1, 2, 2} onto {1}
// drops the 1 and keeps both 2s. Likewise remove and removeAll notify even if there was nothing to
// take out, whereas popFirst on an empty queue does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueNavigatorTest,
    ::testing::Values(
        QueueCase{"PushNew", {1}, [](QueueNavigator& q) { q.push(2); }, {1, 2}, 1},
        QueueCase{"PushQueuedDoesNothing", {1, 2}, [](QueueNavigator& q) { q.push(2); }, {1, 2}, 0},
        QueueCase{"PushContentsKeepsOnlyNew", {1}, [](QueueNavigator& q) { q.push(routes({1, 2, 2})); }, {1, 2, 2}, 1},
        QueueCase{"PushContentsAllQueuedStillNotifies", {1, 2}, [](QueueNavigator& q) { q.push(routes({2, 1})); }, {1, 2}, 1},
        QueueCase{"PopFirst", {1, 2}, [](QueueNavigator& q) { EXPECT_EQ(q.popFirst(), AnyRoute(1)); }, {2}, 1},
        QueueCase{"PopFirstOnEmptyIsSilent", {}, [](QueueNavigator& q) { EXPECT_FALSE(q.popFirst()); }, {}, 0},
        QueueCase{"RemoveEveryEqual", {1, 2, 1}, [](QueueNavigator& q) { q.remove(1); }, {2}, 1},
        QueueCase{"RemoveMissingStillNotifies", {1}, [](QueueNavigator& q) { q.remove(5); }, {1}, 1},
        QueueCase{"RemoveAllOnEmptyStillNotifies", {}, [](QueueNavigator& q) { q.removeAll(); }, {}, 1},
        QueueCase{"SetRoutes", {1}, [](QueueNavigator& q) { q.setRoutes(routes({3, 4})); }, {3, 4}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct StackCase {
    const char* name;
    std::vector<int> start;
    std::function<void(RootStackNavigator&)> edit;
    std::vector<int> end;
    int notifications;
    friend void PrintTo(const StackCase& c, std::ostream* out) { *out << c.name; }
};

class RootStackNavigatorTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(RootStackNavigatorTest, EditsTheStackWithItsNotificationCount) {
    const auto& c = GetParam();
    RootStackNavigator stack(routes(c.start));
    Recorder recorder(stack);
    c.edit(stack);
    EXPECT_EQ(stack.routes(), routes(c.end));
    EXPECT_EQ(static_cast<int>(recorder.published.size()), c.notifications);
}

// The bottom route is protected: pop stops at one entry, an empty setRoutes is ignored, and
// setRoot swaps the bottom alone, {1, 2} to {7, 2}, or adds it when the stack is empty. popTo
// searches from the top, so 2 in {1, 2, 3, 2, 4} removes just the 4. popToRoot notifies for {1}
// although nothing changes, but not for an empty stack.
INSTANTIATE_TEST_SUITE_P(
    Cases, RootStackNavigatorTest,
    ::testing::Values(
        StackCase{"PushEvenWhenStacked", {1, 2}, [](RootStackNavigator& s) { s.push(2); }, {1, 2, 2}, 1},
        StackCase{"Pop", {1, 2}, [](RootStackNavigator& s) { s.pop(); }, {1}, 1},
        StackCase{"PopKeepsTheRoot", {1}, [](RootStackNavigator& s) { s.pop(); }, {1}, 0},
        StackCase{"PopToUpperOccurrence", {1, 2, 3, 2, 4}, [](RootStackNavigator& s) { s.popTo(2); }, {1, 2, 3, 2}, 1},
        StackCase{"PopToMissing", {1, 2}, [](RootStackNavigator& s) { s.popTo(9); }, {1, 2}, 0},
        StackCase{"PopToTop", {1, 2}, [](RootStackNavigator& s) { s.popTo(2); }, {1, 2}, 0},
        StackCase{"PopToRootAlwaysNotifies", {1}, [](RootStackNavigator& s) { s.popToRoot(); }, {1}, 1},
        StackCase{"PopToRootOnEmpty", {}, [](RootStackNavigator& s) { s.popToRoot(); }, {}, 0},
        StackCase{"SetRoutesIgnoresEmpty", {1, 2}, [](RootStackNavigator& s) { s.setRoutes({}); }, {1, 2}, 0},
        StackCase{"SetRoot", {1, 2}, [](RootStackNavigator& s) { s.setRoot(7); }, {7, 2}, 1},
        StackCase{"SetRootOnEmpty", {}, [](RootStackNavigator& s) { s.setRoot(7); }, {7}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RootStackNavigatorCurrentRouteTest, EmitsEachNewTopOnce) {
    RootStackNavigator stack(routes({1, 2}));
    std::vector<AnyRoute> tops;
    auto subscription = stack.currentRoute().sink([&](const AnyRoute& top) { tops.push_back(top); });
    stack.setRoot(9);  // the top stays
    stack.push(3);
    stack.pop();
    // The 2 comes on subscribing. setRoot(9) makes {9, 2}, whose top is still 2, so nothing is
    // sent; push(3) sends 3 and pop sends 2 again. Repeats are dropped only when they directly
    // follow each other.
    EXPECT_EQ(tops, routes({2, 3, 2}));
    EXPECT_EQ(stack.root(), AnyRoute(9));
    // Unlike setRoutes, this accepts an empty list, and root() then has no value.
    stack.assignRoutes({});
    EXPECT_FALSE(stack.root());
    EXPECT_EQ(tops.size(), 3u);  // an empty list has no top
}

struct CollectionCase {
    const char* name;
    std::vector<int> start;
    std::function<void(CollectionNavigator&)> edit;
    // Whole lists rather than a count, so the intermediate state of an edit made in two steps is
    // checked as well.
    std::vector<RouteList> published;  // in order
    friend void PrintTo(const CollectionCase& c, std::ostream* out) { *out << c.name; }
};

class CollectionNavigatorTest : public ::testing::TestWithParam<CollectionCase> {};

TEST_P(CollectionNavigatorTest, EditsByIndexAndPublishesEachChange) {
    const auto& c = GetParam();
    CollectionNavigator panes(routes(c.start));
    Recorder recorder(panes);
    c.edit(panes);
    EXPECT_EQ(recorder.published, c.published);
}

// Insert accepts an index equal to the count, replace and remove do not. In remove(1L) the long
// picks the index overload, while AnyRoute(4) picks the one by value, which notifies even without
// a match. A move removes first and then inserts into the shortened list: move(0, 2) on {1, 2, 3}
// publishes {2, 3}, then {2, 3, 1}. A target of 3 is refused before the removal, so no route is
// lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionNavigatorTest,
    ::testing::Values(
        CollectionCase{"InsertAtCountAppends", {1, 2}, [](CollectionNavigator& p) { p.insert(3, 2); }, {routes({1, 2, 3})}},
        CollectionCase{"InsertNegative", {1, 2}, [](CollectionNavigator& p) { p.insert(3, -1); }, {}},
        CollectionCase{"InsertBeyondCount", {1, 2}, [](CollectionNavigator& p) { p.insert(3, 3); }, {}},
        CollectionCase{"ReplaceInRange", {1, 2}, [](CollectionNavigator& p) { p.replace(1, 5); }, {routes({1, 5})}},
        CollectionCase{"ReplaceOutOfRange", {1, 2}, [](CollectionNavigator& p) { p.replace(2, 5); }, {}},
        CollectionCase{"RemoveAtOutOfRange", {1}, [](CollectionNavigator& p) { p.remove(1L); }, {}},
        CollectionCase{"RemoveValueMissingStillNotifies", {1}, [](CollectionNavigator& p) { p.remove(AnyRoute(4)); }, {routes({1})}},
        CollectionCase{"MoveIsTwoChanges", {1, 2, 3}, [](CollectionNavigator& p) { p.move(0, 2); },
                       {routes({2, 3}), routes({2, 3, 1})}},
        CollectionCase{"MoveToCountDoesNothing", {1, 2, 3}, [](CollectionNavigator& p) { p.move(0, 3); }, {}},
        CollectionCase{"AppendDuplicate", {1}, [](CollectionNavigator& p) { p.append(1); }, {routes({1, 1})}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brenlow
