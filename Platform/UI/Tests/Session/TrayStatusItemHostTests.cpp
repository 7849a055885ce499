/*
 * Follows status items from the size of an icon, through the choice between tray and strip, to the
 * icons a panel sees on the bus. DesktopHostTest drives the desktop host with recording hosts and
 * no bus, so the test decides what the desktop answers and when. The later fixtures put a fake
 * watcher on a private bus; watcher and icons share the test's thread, so nothing is answered
 * unless the event loop turns (waitFor, processEvents, BlockWithGui). The last groups join both
 * halves: a watcher that answers late, or whose host comes and goes, moves the items between a
 * tray and a strip.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPainter>

#include "Platform/UI/Session/DesktopStatusItemHost.hpp"
#include "Platform/UI/Session/StatusNotifierItem.hpp"
#include "Platform/UI/Session/TrayIconPlan.hpp"
#include "Platform/UI/Session/TrayStatusItemHost.hpp"
#include "PrivateSessionBus.hpp"
#include "QtPrinters.hpp"

namespace platform::session {
namespace {

// -- How an icon fills the room a tray gives it.

struct PlanCase {
    // Used as the suffix of the test's name, so it must be unique in the suite and made of
    // letters, digits and underscores.
    const char* name;
    QSize room;
    // Device pixels for each point of the room.
    double scale;
    TrayIconPlan expected;
};

class IconPlans : public testing::TestWithParam<PlanCase> {};

// The side is the shorter edge of the room and the rest is split in two. For 26 by 22 at scale
// 1.5: side 22, pixels 22 * 1.5 = 33, left offset (26 - 22) / 2 = 2. Legibility goes by the side
// in points, not by pixels: side 15 at scale 2 has 30 pixels and is refused, side 16 at scale 1 is
// accepted.
TEST_P(IconPlans, TheLargestSquareCentredAtTheScreensScale) {
    EXPECT_EQ(TrayIconPlan::make(GetParam().room, GetParam().scale), GetParam().expected);
}

// room, scale, side, pixels, square, legible
INSTANTIATE_TEST_SUITE_P(
    HostSizes, IconPlans,
    testing::Values(PlanCase{"s16_x1", {16, 16}, 1, {{16, 16}, 1, 16, 16, {0, 0, 16, 16}, true}},
                    PlanCase{"s16_x2", {16, 16}, 2, {{16, 16}, 2, 16, 32, {0, 0, 16, 16}, true}},
                    PlanCase{"s22_x1", {22, 22}, 1, {{22, 22}, 1, 22, 22, {0, 0, 22, 22}, true}},
                    PlanCase{"s22_x2", {22, 22}, 2, {{22, 22}, 2, 22, 44, {0, 0, 22, 22}, true}},
                    PlanCase{"s24_x1", {24, 24}, 1, {{24, 24}, 1, 24, 24, {0, 0, 24, 24}, true}},
                    PlanCase{"s24_x2", {24, 24}, 2, {{24, 24}, 2, 24, 48, {0, 0, 24, 24}, true}},
                    PlanCase{"s32_x1", {32, 32}, 1, {{32, 32}, 1, 32, 32, {0, 0, 32, 32}, true}},
                    PlanCase{"s32_x2", {32, 32}, 2, {{32, 32}, 2, 32, 64, {0, 0, 32, 32}, true}},
                    PlanCase{"s48_x1", {48, 48}, 1, {{48, 48}, 1, 48, 48, {0, 0, 48, 48}, true}},
                    PlanCase{"s48_x2", {48, 48}, 2, {{48, 48}, 2, 48, 96, {0, 0, 48, 48}, true}},
                    // an X11 tray's cell taller than wide: a square, centred, never stretched
                    PlanCase{"cell_22x26", {22, 26}, 1, {{22, 26}, 1, 22, 22, {0, 2, 22, 22}, true}},
                    PlanCase{"cell_26x22_x1_5", {26, 22}, 1.5, {{26, 22}, 1.5, 22, 33, {2, 0, 22, 22}, true}},
                    // too small for any figure: the strip takes over
                    PlanCase{"s15", {15, 15}, 2, {{15, 15}, 2, 15, 30, {0, 0, 15, 15}, false}},
                    PlanCase{"s11_at_scale_2", {11, 13}, 2, {{11, 13}, 2, 11, 22, {0, 1, 11, 11}, false}},
                    PlanCase{"nothing", {0, 0}, 1, {{0, 0}, 1, 0, 0, {0, 0, 0, 0}, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// -- Moving the items between the tray and the strip.

// A host that records what it is given. `protocol` tells trays of different sorts apart; a tray that `waits`
// stands aside with its items while its tray is gone, as StatusNotifierItems do. `live` holds the hosts not yet
// destroyed; `serial` tells every host made apart (an address may be taken again by the next host made).
class RecordingHost final : public StatusItemHost {
public:
    // The set is held by reference, so it must outlive the host: the destructor still erases from
    // it.
    RecordingHost(Kind kind, int protocol, bool waits, std::set<const RecordingHost*>& live, int serial = 0)
        : kind_(kind), protocol_(protocol), waits_(waits), live_(live), serial(serial) {
        live_.insert(this);
    }
    ~RecordingHost() override { live_.erase(this); }
    Kind kind() const override { return kind_; }
    using StatusItemHost::setItem;
    void setItem(const std::string& id, const StatusItemContent& content) override {
        // An id already shown keeps its place; only its content is replaced. The tests rely on
        // this to tell an update from a removal followed by a new item.
        if (!items.count(id)) order.push_back(id);
        items[id] = content;
    }
    void removeItem(const std::string& id) override {
        items.erase(id);
        std::erase(order, id);
        // Recorded even for an id the host does not hold, so an empty list proves that no removal
        // was asked for at all.
        removed.push_back(id);
    }
    std::vector<std::string> itemIDs() const override { return order; }
    QRect itemRect(const std::string&) const override { return {}; }
    // An empty handler is stored like any other, which lets a test see that a host was cut off
    // from clicks.
    void setClickHandler(ClickHandler handler) override { click = std::move(handler); }
    void setUnsuitableHandler(std::function<void()> handler) override { unsuitable = std::move(handler); }
    bool showsLike(const StatusItemHost& other) const override {
        // Compares the sort and never the serial: two hosts made one after the other for the same
        // tray are alike, and that is what lets the desktop host keep the one it has. A host of
        // another class is never alike.
        const auto* recording = dynamic_cast<const RecordingHost*>(&other);
        return recording && recording->kind_ == kind_ && recording->protocol_ == protocol_;
    }
    bool waitsForItsTray() const override { return waits_; }

    Kind kind_;
    int protocol_;
    bool waits_;
    std::set<const RecordingHost*>& live_;
    int serial;
    std::map<std::string, StatusItemContent> items;
    std::vector<std::string> order;
    std::vector<std::string> removed;
    ClickHandler click;
    std::function<void()> unsuitable;
};

class DesktopHostTest : public testing_support::PrivateSessionBusTest {
protected:
    void SetUp() override {}  // no bus: the desktop host is given its hosts
    // Goes with the empty SetUp: no bus was started, so there is none to take down.
    void TearDown() override {}

    // A desktop that answers at once, as the flags say.
    DesktopStatusItemHost::Factory factory() {
        // The offer is called before the factory returns, so a test can read kind() directly after
        // reconsider(). The flags are read at each question through the captured fixture, which
        // lets a test flip them between two questions.
        return [this](bool trayAllowed, QObject*, const DesktopStatusItemHost::Offer& offer) {
            offer(host(trayAllowed && trayRuns));
        };
    }
    // A desktop that answers when the test says: each question's offer is kept.
    DesktopStatusItemHost::Factory heldFactory() {
        // The offer is taken by value because it is called long after this function has returned,
        // in some tests more than once and in one after the desktop host is gone.
        return [this](bool, QObject*, DesktopStatusItemHost::Offer offer) { offers.push_back(std::move(offer)); };
    }
    std::unique_ptr<RecordingHost> host(bool tray) {
        // A strip gets protocol 0 and never waits, whatever the tray flags say. Serials start at 1
        // and are never given twice within a test.
        auto host = std::make_unique<RecordingHost>(tray ? StatusItemHost::Kind::tray : StatusItemHost::Kind::strip,
                                                    tray ? trayProtocol : 0, tray && trayWaits, live, ++serials);
        // Only a plain pointer: the unique_ptr goes to the desktop host, which may destroy the
        // host at any change. Follow a host that may be gone by its serial, through living().
        made.push_back(host.get());
        return host;
    }
    static StatusItemContent content(const char* title) {
        // The one string fills both texts of the content; the empty braces mean that it has no
        // tray icons of its own.
        return StatusItemContent{QImage(40, 22, QImage::Format_ARGB32_Premultiplied), {}, title, title};
    }

    // The host of that serial, while it lives.
    RecordingHost* living(int serial) const {
        // Searches the hosts that still exist, so a destroyed one gives null instead of a dangling
        // pointer. The set holds const pointers, but the hosts that host() makes are not const
        // objects, so the cast is allowed.
        for (const RecordingHost* host : live)
            if (host->serial == serial) return const_cast<RecordingHost*>(host);
        return nullptr;
    }
    // The cast to a reference throws if the host is not a RecordingHost, so a wrong host ends the
    // test instead of giving a false serial.
    static int serialOf(const StatusItemHost& host) { return dynamic_cast<const RecordingHost&>(host).serial; }

    bool trayRuns = true;
    // Raising it makes the next tray one of another sort, which showsLike tells apart from those
    // made before.
    int trayProtocol = 1;
    bool trayWaits = false;
    int serials = 0;
    // Registered by the hosts themselves, so its size tells whether the desktop host let go of
    // those it no longer needs.
    std::set<const RecordingHost*> live;
    std::vector<RecordingHost*> made;
    std::vector<DesktopStatusItemHost::Offer> offers;
};

TEST_F(DesktopHostTest, ATrayTooSmallForAFigureHandsEveryItemToTheStripForGood) {
    DesktopStatusItemHost desktop(factory(), false);
    std::vector<std::string> clicked;
    desktop.setClickHandler([&](const std::string& id, const QRect&) { clicked.push_back(id); });
    desktop.setItem("a", content("A"));
    desktop.setItem("b", content("B"));
    ASSERT_EQ(made.size(), 1u);
    RecordingHost* tray = made.back();
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::tray);
    EXPECT_EQ(tray->order, (std::vector<std::string>{"a", "b"}));

    ASSERT_TRUE(tray->unsuitable);
    tray->unsuitable();
    // The move may come in a later turn of the event loop, so the test waits for the second host.
    // The tray may be destroyed by then and is not touched again.
    ASSERT_TRUE(waitFor([&] { return made.size() == 2; }, std::chrono::seconds(30)));
    RecordingHost* strip = made.back();
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip);
    EXPECT_EQ(strip->order, (std::vector<std::string>{"a", "b"})) << "every item, in its order";
    EXPECT_EQ(strip->items["b"].title, QStringLiteral("B"));
    ASSERT_TRUE(strip->click);
    strip->click("b", {});
    EXPECT_EQ(clicked, std::vector<std::string>{"b"}) << "clicks reach the program from the new host";

    // Later changes go to the strip only, and asking again keeps the strip: the tray proved too small.
    desktop.setItem("a", content("A2"));
    EXPECT_EQ(strip->items["a"].title, QStringLiteral("A2"));
    // trayRuns is still true, so the factory would offer a tray again unless the desktop host
    // remembered the refusal and passed it on as trayAllowed.
    desktop.reconsider();
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip);
    desktop.removeItem("a");
    EXPECT_EQ(desktop.itemIDs(), std::vector<std::string>{"b"});
}

// These trays do not wait, so each change of sides brings a newly made host, and made.back() is
// the one that now shows the items.
TEST_F(DesktopHostTest, ATrayThatComesOrGoesTakesOrReturnsTheItems) {
    trayRuns = false;
    DesktopStatusItemHost desktop(factory(), false);
    desktop.setItem("a", content("A"));
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip);
    trayRuns = true;
    desktop.reconsider();
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::tray);
    EXPECT_EQ(made.back()->order, std::vector<std::string>{"a"});
    trayRuns = false;
    desktop.reconsider();
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip);
    EXPECT_EQ(made.back()->order, std::vector<std::string>{"a"});
}

TEST_F(DesktopHostTest, TheSameTrayOfferedAgainKeepsTheItemsWhereTheyAre) {
    // A watcher that starts again within the moment, or two words of one change: nothing moves.
    for (const bool waits : {false, true}) {
        SCOPED_TRACE(waits ? "a tray that can wait" : "a tray that cannot wait");
        trayWaits = waits;
        DesktopStatusItemHost desktop(factory(), false);
        desktop.setItem("a", content("A"));
        // Serials are compared rather than addresses, since a new host may be placed where a
        // destroyed one was.
        const int tray = serialOf(desktop.current());
        desktop.reconsider();
        desktop.reconsider();
        // Both questions were answered with a freshly made tray of a higher serial. The unchanged
        // serial shows that those were dropped in favour of the tray already in use.
        EXPECT_EQ(serialOf(desktop.current()), tray);
        ASSERT_TRUE(living(tray));
        EXPECT_EQ(living(tray)->order, std::vector<std::string>{"a"});
        EXPECT_TRUE(living(tray)->removed.empty()) << "no icon went and came back";
        EXPECT_EQ(live.size(), 1u) << "the hosts offered again are not kept";
    }
}

TEST_F(DesktopHostTest, ATrayThatComesBackTakesUpTheIconsItLeftWithTodaysItems) {
    // StatusNotifierItems wait on the bus while the strip shows the items, so that a panel restarted sees the
    // icons it showed before (their names are what it remembers them by).
    trayWaits = true;
    DesktopStatusItemHost desktop(factory(), false);
    std::vector<std::string> clicked;
    desktop.setClickHandler([&](const std::string& id, const QRect&) { clicked.push_back(id); });
    desktop.setItem("a", content("A"));
    desktop.setItem("b", content("B"));
    // The number outlives any host, so the same tray can be looked up after the strip has come and
    // gone.
    const int tray = serialOf(desktop.current());

    trayRuns = false;
    desktop.reconsider();
    const int strip = serialOf(desktop.current());
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip);
    EXPECT_EQ(living(strip)->order, (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(living(tray)) << "the tray's icons wait";
    EXPECT_TRUE(living(tray)->removed.empty()) << "as they are";
    // Its click handler was taken away when it was set aside; otherwise an icon that is still on
    // the bus could report clicks beside the strip.
    EXPECT_FALSE(living(tray)->click) << "a press on a waiting icon is nobody's";

    // Meanwhile one item changes, one goes and one comes.
    desktop.setItem("a", content("A2"));
    desktop.removeItem("b");
    // The waiting tray still holds a and b while the strip now shows a and c, so the return has to
    // reconcile the two lists.
    desktop.setItem("c", content("C"));

    trayRuns = true;
    // The factory makes yet another tray here. It is alike to the one that waits, so the waiting
    // one is taken and the new one dropped.
    desktop.reconsider();
    EXPECT_EQ(serialOf(desktop.current()), tray) << "the icons that waited, not new ones";
    ASSERT_TRUE(living(tray));
    RecordingHost& back = *living(tray);
    EXPECT_EQ(back.order, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(back.items["a"].title, QStringLiteral("A2"));
    // Only b was removed: a was updated in place and c added behind it. Had the tray been emptied
    // and filled again, a would be listed too.
    EXPECT_EQ(back.removed, std::vector<std::string>{"b"});
    EXPECT_FALSE(living(strip)) << "the strip is gone";
    ASSERT_TRUE(back.click);
    back.click("c", {});
    EXPECT_EQ(clicked, std::vector<std::string>{"c"});
}

TEST_F(DesktopHostTest, IconsThatWaitedGoWhenAnotherSortOfTrayOrTheStripForGoodTakesTheItems) {
    trayWaits = true;
    {
        // The scope destroys the desktop host before the set of living hosts is checked, which
        // shows that it leaves none behind.
        DesktopStatusItemHost desktop(factory(), false);
        desktop.setItem("a", content("A"));
        const int waiting = serialOf(desktop.current());
        trayRuns = false;
        desktop.reconsider();
        ASSERT_TRUE(living(waiting));
        // An X11 tray, say: the icons that waited must not show beside its own.
        trayRuns = true;
        trayProtocol = 2;
        desktop.reconsider();
        // The waiting icons are of protocol 1 and the tray offered is of protocol 2, so they can
        // never be taken up by it and are destroyed.
        EXPECT_FALSE(living(waiting));
        EXPECT_EQ(live.size(), 1u);
        EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::tray);
        EXPECT_EQ(living(serialOf(desktop.current()))->order, std::vector<std::string>{"a"});
    }
    EXPECT_TRUE(live.empty());

    // Straight from one sort of tray to another: nothing waits.
    {
        trayProtocol = 1;
        DesktopStatusItemHost desktop(factory(), false);
        desktop.setItem("a", content("A"));
        const int first = serialOf(desktop.current());
        trayProtocol = 2;
        desktop.reconsider();
        // trayWaits is still true, yet the first tray is gone: a tray waits when the strip takes
        // over from it, not when another sort of tray does.
        EXPECT_FALSE(living(first));
        EXPECT_EQ(live.size(), 1u);
    }

    // A tray too small for a figure: the strip takes the items for good, and nothing waits for that tray.
    trayProtocol = 1;
    DesktopStatusItemHost desktop(factory(), false);
    desktop.setItem("a", content("A"));
    RecordingHost* small = living(serialOf(desktop.current()));
    ASSERT_TRUE(small->unsuitable);
    // The pointer must not be used after this call, because the switch to the strip destroys the
    // tray.
    small->unsuitable();
    ASSERT_TRUE(waitFor([&] { return desktop.kind() == StatusItemHost::Kind::strip; }, std::chrono::seconds(30)));
    // This tray could wait as well, but it has proved too small for good, so keeping its icons
    // would serve nothing.
    EXPECT_EQ(live.size(), 1u) << "only the strip";
}

TEST_F(DesktopHostTest, TheItemsWaitForTheDesktopsAnswerAndThenShowWhereItSays) {
    // The factory keeps the offer, so until the test calls it the desktop host has no host and
    // must hold the items itself.
    DesktopStatusItemHost desktop(heldFactory(), false);
    std::vector<std::string> clicked;
    desktop.setClickHandler([&](const std::string& id, const QRect&) { clicked.push_back(id); });
    desktop.setItem("a", content("A"));
    desktop.setItem("b", content("B"));
    desktop.setItem("a", content("A2"));
    desktop.removeItem("b");
    // What is left of these five changes is a with its second content and c behind it; b came and
    // went without being shown.
    desktop.setItem("c", content("C"));
    ASSERT_EQ(offers.size(), 1u) << "the desktop is asked once";
    EXPECT_FALSE(desktop.settled());
    EXPECT_TRUE(made.empty()) << "no strip shows before the answer";
    // With no host there is no place on the screen either, so the rectangle is null, while itemIDs
    // already answers from the items held.
    EXPECT_EQ(desktop.itemRect("a"), QRect());
    EXPECT_EQ(desktop.itemIDs(), (std::vector<std::string>{"a", "c"}));

    // The host receives the state as it is now and not a replay of the changes.
    offers[0](host(true));
    ASSERT_TRUE(desktop.settled());
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::tray);
    RecordingHost& tray = *made.back();
    EXPECT_EQ(tray.order, (std::vector<std::string>{"a", "c"})) << "the items of now, in their order";
    EXPECT_EQ(tray.items["a"].title, QStringLiteral("A2"));
    ASSERT_TRUE(tray.click);
    tray.click("c", {});
    EXPECT_EQ(clicked, std::vector<std::string>{"c"});
}

TEST_F(DesktopHostTest, ALateOtherAnswerMovesTheItemsAndOnlyTheLatestQuestionCounts) {
    DesktopStatusItemHost desktop(heldFactory(), false);
    desktop.setItem("a", content("A"));
    ASSERT_EQ(offers.size(), 1u);
    // No answer within the patience: the strip, then the watcher's late word that a host runs.
    offers[0](host(false));
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip);
    const int strip = serialOf(desktop.current());
    // The same offer is called a second time. It stays valid for as long as its question is the
    // latest, so a first answer is not final.
    offers[0](host(true));
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::tray) << "the late answer is taken";
    EXPECT_EQ(made.back()->order, std::vector<std::string>{"a"});
    EXPECT_FALSE(living(strip));

    // Asked again (the watcher changed): the first question's answers no longer count, the new one's do.
    const int tray = serialOf(desktop.current());
    desktop.reconsider();
    ASSERT_EQ(offers.size(), 2u);
    // The strip offered here is destroyed unused, because reconsider() has replaced the question
    // this offer belongs to.
    offers[0](host(false));
    EXPECT_EQ(serialOf(desktop.current()), tray) << "an answer to an old question";
    offers[1](host(true));
    // The offer is valid but brings a tray like the current one, so that one stays and the new one
    // is dropped.
    EXPECT_EQ(serialOf(desktop.current()), tray) << "the same tray again keeps the items where they are";
    offers[1](host(false));
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip);
    EXPECT_EQ(made.back()->order, std::vector<std::string>{"a"});
    // Five hosts were offered in this test and one is left, so neither stale nor redundant ones
    // are kept.
    EXPECT_EQ(live.size(), 1u);
}

TEST_F(DesktopHostTest, AnAnswerAfterTheDesktopHostWentIsDropped) {
    {
        DesktopStatusItemHost desktop(heldFactory(), false);
        desktop.setItem("a", content("A"));
    }
    ASSERT_EQ(offers.size(), 1u);
    // The offer outlives the desktop host that handed it out, so it must notice that the receiver
    // is gone. The host passed in is then destroyed with its unique_ptr.
    offers[0](host(true));
    EXPECT_TRUE(live.empty()) << "the host offered is not kept by anyone";
}

// -- StatusNotifierItem icons on a private bus, with a watcher of the test's own.

// The watcher a panel runs: records the items that register and says whether a host shows them; one that
// `holds` its answers keeps the questions until the test releases them (a watcher slow to answer).
class FakeWatcher final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt that the message was dealt with, even when its reply is sent later.
    // Returning false lets Qt answer the caller with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QStringLiteral("RegisterStatusNotifierItem")) {
            // For a received call, service() is the unique bus name of the sender; the first
            // argument is the name the item registers under. Both are kept so that tests can tell
            // connections and items apart.
            registered.push_back({message.service(), message.arguments().value(0).toString()});
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == QStringLiteral("Get")) {
            // Get takes the interface and then the property, so the name of the property is
            // argument 1.
            asked.push_back(message.arguments().value(1).toString());
            // Message and connection are stored together, because both are needed to reply later.
            // The answer is wrapped in a QDBusVariant since Get must return a variant; a bare bool
            // would have another signature.
            if (holds) held.emplace_back(message, connection);
            else connection.send(message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered))));
            return true;
        }
        return false;
    }
    void release() {
        // Answers with hostRegistered as it is at the release, not as it was when the question
        // came.
        for (const auto& [message, connection] : held)
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered))));
        // Without this a second release would answer the same calls again, and a later round would
        // find old questions in the list.
        held.clear();
    }
    bool hostRegistered = true;
    bool holds = false;
    std::vector<std::pair<QString, QString>> registered;  // sender, service named
    std::vector<QString> asked;                            // the properties asked for
    std::vector<std::pair<QDBusMessage, QDBusConnection>> held;
};

struct Picture {
    int width = 0, height = 0;
    QByteArray pixels;
};

// Reads an array of structures of width, height and bytes. The argument must stand at the start of
// that array and is left just behind it, so a caller can go on with the next field of an enclosing
// structure.
std::vector<Picture> pictures(const QDBusArgument& argument) {
    std::vector<Picture> list;
    argument.beginArray();
    while (!argument.atEnd()) {
        Picture picture;
        argument.beginStructure();
        argument >> picture.width >> picture.height >> picture.pixels;
        argument.endStructure();
        list.push_back(picture);
    }
    argument.endArray();
    return list;
}

class StatusNotifierTest : public testing_support::PrivateSessionBusTest {
protected:
    void SetUp() override {
        PrivateSessionBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        panel = connect(QStringLiteral("panel"));
        // Owning this well-known name is what makes the connection the watcher: the items and the
        // question about a host are addressed to it.
        ASSERT_TRUE(panel.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        // The object itself is registered, not a copy, so tests steer the answers by changing its
        // flags afterwards.
        ASSERT_TRUE(panel.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    }

    // The items live in this process: calls to them keep the event loop turning (BlockWithGui).
    QVariantMap properties(const QString& service) {
        auto call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("GetAll"));
        call << QStringLiteral("org.kde.StatusNotifierItem");
        const QDBusMessage reply = panel.call(call, QDBus::BlockWithGui, 30000);
        // A failed call gives an empty map. Values read from it are then empty too, so the
        // comparison in the test fails instead of reading arguments that are not there.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    }

    // An icon that draws a filled square of its size, light or dark as the look says, and counts its draws.
    StatusIcon icon(const char* key, const char* words) {
        StatusIcon icon;
        icon.key = key;
        icon.words = QString::fromUtf8(words);
        // The closure writes into the fixture and is called when a picture is needed, not here. A
        // test can therefore clear `sides` and see whether anything was drawn since.
        icon.draw = [this](int side, double scale, const Appearance& look) {
            // Recorded in device pixels: a side of 22 at scale 2 is noted as 44.
            sides.push_back(static_cast<int>(side * scale));
            QImage image(static_cast<int>(side * scale), static_cast<int>(side * scale), QImage::Format_ARGB32);
            // Keeps the picture's size in points equal to the side asked for, however many pixels
            // it has.
            image.setDevicePixelRatio(scale);
            image.fill(look.dark ? Qt::white : Qt::black);
            return image;
        };
        return icon;
    }

    // Whether the bus, asked from `from`, names a host; runs the event loop until it answers.
    std::optional<bool> hostAvailable(const QDBusConnection& from) {
        std::optional<bool> answer;
        // The context ends with this function, so an answer that comes after the wait has given up
        // cannot write into the dead local.
        QObject context;
        StatusNotifierItem::askHostAvailable(from, &context, [&](bool host) { answer = host; });
        waitFor([&] { return answer.has_value(); });
        // Stays without a value if nobody answered. That equals neither true nor false, so a
        // silent question fails either expectation.
        return answer;
    }

    // QDBusConnection has no default constructor; this unconnected one stands in until SetUp
    // assigns the real one.
    QDBusConnection panel{QString()};
    FakeWatcher watcher;
    std::vector<int> sides;
};

TEST_F(StatusNotifierTest, EachIconIsAnItemOfItsOwnWithItsPicturesWordsAndClicks) {
    ASSERT_EQ(hostAvailable(connect(QStringLiteral("monitor"))), true);
    TrayStatusItemHost tray(TrayStatusItemHost::Protocol::statusNotifier, address);
    std::vector<std::pair<std::string, QRect>> clicks;
    tray.setClickHandler([&](const std::string& id, const QRect& rect) { clicks.emplace_back(id, rect); });
    StatusItemContent content{QImage(), {icon("cpu", "CPU 12%"), icon("ram", "RAM 38%")}, "Combined",
                              "CPU 12%, RAM <38%>"};
    tray.setItem("panel", content);
    EXPECT_EQ(tray.iconCount("panel"), 2u);
    // Registration travels over the bus and is handled by the watcher on this thread, so it
    // completes only while the wait turns the event loop.
    ASSERT_TRUE(waitFor([&] { return watcher.registered.size() == 2; }));
    // Each on a connection of its own, since every item lives at the same path.
    EXPECT_NE(watcher.registered[0].first, watcher.registered[1].first);

    std::map<QString, QVariantMap> byTitle;
    for (const auto& [sender, service] : watcher.registered) {
        EXPECT_TRUE(service.startsWith(QStringLiteral("org.kde.StatusNotifierItem-"))) << service.toStdString();
        // GetAll returns the title, the pictures and the tooltip in one reply, so each item is
        // asked once here.
        const QVariantMap item = properties(service);
        byTitle[item.value(QStringLiteral("Title")).toString()] = item;
    }
    ASSERT_EQ(byTitle.size(), 2u);
    ASSERT_TRUE(byTitle.count(QStringLiteral("CPU 12%"))) << "the title is the icon's figure in words";
    const QVariantMap& cpu = byTitle[QStringLiteral("CPU 12%")];
    EXPECT_EQ(cpu.value(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    EXPECT_FALSE(cpu.value(QStringLiteral("ItemIsMenu")).toBool());

    // Every size offered is drawn for that size, square, never scaled from another.
    const auto offered = pictures(cpu.value(QStringLiteral("IconPixmap")).value<QDBusArgument>());
    ASSERT_EQ(offered.size(), std::size(StatusNotifierItem::pixelSizes));
    for (std::size_t i = 0; i < offered.size(); ++i) {
        EXPECT_EQ(offered[i].width, StatusNotifierItem::pixelSizes[i]);
        EXPECT_EQ(offered[i].height, StatusNotifierItem::pixelSizes[i]);
        // Four bytes for each pixel with no padding between rows: a picture 16 wide and high takes
        // 16 * 16 * 4 = 1024 bytes.
        EXPECT_EQ(offered[i].pixels.size(), offered[i].width * offered[i].height * 4);
    }
    // The draw function noted each size it was asked for. A size absent here would mean that its
    // picture was made from another one.
    for (const int size : StatusNotifierItem::pixelSizes)
        EXPECT_NE(std::find(sides.begin(), sides.end(), size), sides.end()) << size;

    // The tooltip: the item's title over all its figures, as text (markup in outside data is escaped).
    const auto tip = cpu.value(QStringLiteral("ToolTip")).value<QDBusArgument>();
    QString iconName, title, text;
    // The fields must be read in the order of the structure: icon name, pictures, title, text. The
    // array of pictures has to be read past even though it is empty, or the title would be read
    // from the wrong place.
    tip.beginStructure();
    tip >> iconName;
    EXPECT_TRUE(pictures(tip).empty()) << "no pictures in the tooltip";
    tip >> title >> text;
    tip.endStructure();
    EXPECT_EQ(title, QStringLiteral("Combined"));
    EXPECT_EQ(text, QStringLiteral("CPU 12%, RAM &lt;38%&gt;"));

    // A click on either icon opens the item's panel, at the position the host gives.
    QString ramService;
    // Found by title, because nothing here fixes the order in which the two icons register.
    for (const auto& [sender, service] : watcher.registered)
        if (properties(service).value(QStringLiteral("Title")).toString() == QStringLiteral("RAM 38%")) ramService = service;
    auto activate = QDBusMessage::createMethodCall(ramService, QStringLiteral("/StatusNotifierItem"),
                                                   QStringLiteral("org.kde.StatusNotifierItem"),
                                                   QStringLiteral("Activate"));
    activate << 300 << 12;
    EXPECT_EQ(panel.call(activate, QDBus::BlockWithGui, 30000).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitFor([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks[0].first, "panel");
    // Activate carries a point and no size, so the click is reported as a rectangle of 1 by 1 at
    // 300, 12, and itemRect gives the same from then on.
    EXPECT_EQ(clicks[0].second, QRect(300, 12, 1, 1));
    EXPECT_EQ(tray.itemRect("panel"), QRect(300, 12, 1, 1));

    // New figures within the second: the picture changes at once, the words wait for the second to pass.
    content.icons = {icon("cpu", "CPU 90%"), icon("ram", "RAM 40%")};
    // Emptied so that any entry found below comes from a drawing made after the new content was
    // set.
    sides.clear();
    tray.setItem("panel", content);
    bool cpuTitleKept = false;
    for (const auto& [sender, service] : watcher.registered) {
        // This question fetches the pictures too, so it is also what causes the new drawing
        // checked below.
        const QVariantMap item = properties(service);
        if (item.value(QStringLiteral("Title")).toString() == QStringLiteral("CPU 12%")) cpuTitleKept = true;
    }
    EXPECT_TRUE(cpuTitleKept);
    EXPECT_FALSE(sides.empty()) << "the new picture was drawn when the host asked";

    // A layout read anew removes and sets the item in one turn: the same items stay on the bus.
    tray.removeItem("panel");
    tray.setItem("panel", content);
    // Gives a removal that was put off to a later turn the chance to run. Checked at once, the
    // names would still be there even if the icons were about to go.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    for (const auto& [sender, service] : watcher.registered)
        EXPECT_TRUE(panel.interface()->isServiceRegistered(service).value()) << service.toStdString();
    EXPECT_EQ(tray.iconCount("panel"), 2u);

    tray.removeItem("panel");
    EXPECT_EQ(tray.iconCount("panel"), 0u);
    // The count drops at once, but the bus name goes later, hence the wait.
    EXPECT_TRUE(waitFor([&] {
        return !panel.interface()->isServiceRegistered(watcher.registered[0].second).value();
    }));
}

TEST_F(StatusNotifierTest, AnItemThatReplacesAnotherInOneTurnTakesOverItsIcons) {
    // A layout made anew (the defaults read again) has new identities for the same icons: the host must not see
    // icons go moments after they came.
    TrayStatusItemHost tray(TrayStatusItemHost::Protocol::statusNotifier, address);
    std::vector<std::string> clicks;
    tray.setClickHandler([&](const std::string& id, const QRect&) { clicks.push_back(id); });
    // The keys differ from those of the second item (a1 and b1 against a2 and b2), so the icons
    // cannot be matched by key.
    tray.setItem("first", StatusItemContent{QImage(), {icon("a1", "CPU 1%"), icon("b1", "RAM 1%")}, "First", ""});
    ASSERT_TRUE(waitFor([&] { return watcher.registered.size() == 2; }));

    tray.removeItem("first");
    // Both items have two icons, and the equal number is what allows the take-over; the end of
    // this test shows what a different number does.
    tray.setItem("second", StatusItemContent{QImage(), {icon("a2", "CPU 2%"), icon("b2", "RAM 2%")}, "Second", ""});
    EXPECT_EQ(tray.itemIDs(), std::vector<std::string>{"second"});
    EXPECT_EQ(tray.iconCount("second"), 2u);
    EXPECT_EQ(tray.iconCount("first"), 0u);
    std::map<QString, QString> titles;  // service -> title
    // The titles are fetched anew on each round, since new words may reach the bus later than the
    // item was set. Both must end in " 2%", so one updated icon is not enough.
    ASSERT_TRUE(waitFor([&] {
        titles.clear();
        for (const auto& [sender, service] : watcher.registered)
            titles[service] = properties(service).value(QStringLiteral("Title")).toString();
        return titles.size() == 2 && std::all_of(titles.begin(), titles.end(), [](const auto& entry) {
                   return entry.second.endsWith(QStringLiteral(" 2%"));
               });
    })) << "the icons on the bus show the new item's words";
    EXPECT_EQ(watcher.registered.size(), 2u) << "no icon registered anew";
    for (const auto& [sender, service] : watcher.registered)
        EXPECT_TRUE(panel.interface()->isServiceRegistered(service).value()) << service.toStdString();

    // A click on a taken-over icon is the new item's.
    auto activate = QDBusMessage::createMethodCall(watcher.registered[0].second, QStringLiteral("/StatusNotifierItem"),
                                                   QStringLiteral("org.kde.StatusNotifierItem"),
                                                   QStringLiteral("Activate"));
    activate << 10 << 10;
    EXPECT_EQ(panel.call(activate, QDBus::BlockWithGui, 30000).type(), QDBusMessage::ReplyMessage);
    // The connection is still the one made for the first item, so reporting "second" proves that
    // the icon now belongs to its new item.
    ASSERT_TRUE(waitFor([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks[0], "second");

    // Another number of icons: they are made again, in their order.
    tray.setItem("second", StatusItemContent{QImage(), {icon("a2", "CPU 3%")}, "Second", ""});
    EXPECT_EQ(tray.iconCount("second"), 1u);
    // The list of the watcher only grows: two old registrations and one new make three. The wait
    // that follows checks that the two old names have left the bus.
    ASSERT_TRUE(waitFor([&] { return watcher.registered.size() == 3; }));
    EXPECT_TRUE(waitFor([&] {
        return !panel.interface()->isServiceRegistered(watcher.registered[0].second).value() &&
               !panel.interface()->isServiceRegistered(watcher.registered[1].second).value();
    }));
}

TEST_F(StatusNotifierTest, NoWatcherOrNoHostIsNoStatusNotifierTray) {
    auto other = connect(QStringLiteral("nobody"));
    EXPECT_EQ(hostAvailable(other), true);
    // One question asks for exactly one property. The watcher's list is compared here, before the
    // later questions add to it.
    EXPECT_EQ(watcher.asked, std::vector<QString>{QStringLiteral("IsStatusNotifierHostRegistered")});
    watcher.hostRegistered = false;
    EXPECT_EQ(hostAvailable(other), false) << "a watcher without a host";
    // Giving up the name is enough to make the watcher vanish for others, though its object is
    // still registered on the connection.
    panel.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    EXPECT_EQ(hostAvailable(other), false) << "no watcher";
    EXPECT_EQ(hostAvailable(QDBusConnection(QString())), false) << "no bus";
}

// -- Which tray the desktop has, asked without waiting.

enum class WatcherRuns { withHost, withoutHost, no };

// One desktop: what its watcher says, whether an X11 tray runs, and the protocol to be chosen. No
// value as the expected protocol means that no tray is usable.
struct ChoiceCase {
    const char* name;
    WatcherRuns watcher;
    bool x11Tray;
    std::optional<TrayStatusItemHost::Protocol> expected;
};
// GoogleTest finds this by the type of its argument and prints the case's name instead of its raw
// bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Asks from a connection of the monitor's own, as the program does.
class TrayAsk : public StatusNotifierTest {
protected:
    void SetUp() override {
        StatusNotifierTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Separate from the panel's connection, so question and answer really cross the bus
        // between two clients.
        monitor = connect(QStringLiteral("monitor"));
    }
    QDBusConnection monitor{QString()};
    // Answers are bound to the life of this object; the test with a context of its own below shows
    // what happens when it goes.
    QObject context;
};

class TrayChoice : public TrayAsk, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(TrayChoice, TheSameTrayAsTheDesktopOffers) {
    using namespace std::chrono_literals;
    const ChoiceCase& c = GetParam();
    watcher.hostRegistered = c.watcher == WatcherRuns::withHost;
    // SetUp has already claimed the name for every case, so the case without a watcher has to give
    // it up first.
    if (c.watcher == WatcherRuns::no) panel.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    std::vector<std::optional<TrayStatusItemHost::Protocol>> answers;
    // A patience of 60 seconds keeps the time limit out of these cases: the answer has to come
    // from the bus. The X11 tray is simulated by a function that returns the flag of the case.
    TrayStatusItemHost::available(
        monitor, &context, [&answers](auto protocol) { answers.push_back(protocol); },
        {60s, [x11 = c.x11Tray] { return x11; }});
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    // Turns the loop beyond the first answer, so that a second one, wrongly given, would be in the
    // list when it is compared.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(answers, (std::vector<std::optional<TrayStatusItemHost::Protocol>>{c.expected})) << "one answer";
}

// A watcher with a host wins even when an X11 tray runs as well; the X11 tray counts only when the
// watcher has no host or does not exist.
INSTANTIATE_TEST_SUITE_P(
    Desktops, TrayChoice,
    testing::Values(
        ChoiceCase{"watcher_with_host", WatcherRuns::withHost, false, TrayStatusItemHost::Protocol::statusNotifier},
        ChoiceCase{"watcher_with_host_and_x11_tray", WatcherRuns::withHost, true,
                   TrayStatusItemHost::Protocol::statusNotifier},
        ChoiceCase{"watcher_without_host", WatcherRuns::withoutHost, false, std::nullopt},
        ChoiceCase{"watcher_without_host_x11_tray", WatcherRuns::withoutHost, true, TrayStatusItemHost::Protocol::xembed},
        ChoiceCase{"no_watcher_x11_tray", WatcherRuns::no, true, TrayStatusItemHost::Protocol::xembed},
        ChoiceCase{"neither", WatcherRuns::no, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

using SlowWatcher = TrayAsk;

TEST_F(SlowWatcher, TheEventLoopTurnsWhileTheWatchersAnswerIsAwaited) {
    using namespace std::chrono_literals;
    watcher.holds = true;
    std::vector<std::optional<TrayStatusItemHost::Protocol>> answers;
    // An X11 tray is on offer here, so giving up on the watcher too early would show as an xembed
    // answer.
    TrayStatusItemHost::available(
        monitor, &context, [&answers](auto protocol) { answers.push_back(protocol); }, {60s, [] { return true; }});
    EXPECT_TRUE(answers.empty()) << "nothing is known before the watcher answers";
    // The watcher lives on this thread: it hears the question only while the event loop turns.
    ASSERT_TRUE(waitFor([&] { return !watcher.held.empty(); }));
    // The question has arrived but is held, so these turns show that waiting for it neither blocks
    // the loop nor brings an early answer.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(answers.empty());
    watcher.release();
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, (std::vector<std::optional<TrayStatusItemHost::Protocol>>{
                           TrayStatusItemHost::Protocol::statusNotifier}));
}

TEST_F(SlowWatcher, AnAnswerAfterThePatienceFollowsTheDesktopWithoutIt) {
    using namespace std::chrono_literals;
    for (const bool hostRegistered : {true, false}) {
        SCOPED_TRACE(hostRegistered ? "the watcher names a host" : "the watcher names none");
        watcher.holds = true;
        watcher.hostRegistered = hostRegistered;
        std::vector<std::optional<TrayStatusItemHost::Protocol>> answers;
        // With 20 ms the patience ends while the watcher still holds the question, so the X11 tray
        // is answered first.
        TrayStatusItemHost::available(
            monitor, &context, [&answers](auto protocol) { answers.push_back(protocol); }, {20ms, [] { return true; }});
        // Both conditions are needed: the answer shows that the patience has ended, and a held
        // question is what release() has to reply to.
        ASSERT_TRUE(waitFor([&] { return !answers.empty() && !watcher.held.empty(); }));
        EXPECT_EQ(answers, (std::vector<std::optional<TrayStatusItemHost::Protocol>>{
                               TrayStatusItemHost::Protocol::xembed}))
            << "the X11 tray while the watcher says nothing";
        watcher.release();
        if (hostRegistered) {
            // The second answer reaches the same callback, so a caller must be ready to be called
            // more than once.
            ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
            EXPECT_EQ(answers.back(), TrayStatusItemHost::Protocol::statusNotifier) << "the late answer is taken";
        } else {
            for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // With no host the choice is still the X11 tray that was already named, so the late
            // reply is not passed on.
            EXPECT_EQ(answers.size(), 1u) << "nothing changed";
        }
    }
}

TEST_F(SlowWatcher, TheDesktopHostShowsTheItemsWhereTheAnswerSaysEvenWhenItComesLate) {
    using namespace std::chrono_literals;
    watcher.holds = true;
    // In the first round the watcher's answer is the first one to count; in the second a strip
    // comes first and has to give way.
    for (const auto patience : {60000ms, 20ms}) {
        SCOPED_TRACE(patience == 20ms ? "answered after the patience" : "answered within the patience");
        // Both are captured by reference in the factory and used by the hosts, so they are
        // declared before the desktop host and destroyed after it.
        std::set<const RecordingHost*> live;
        std::vector<StatusItemHost::Kind> made;
        DesktopStatusItemHost desktop(
            [&](bool trayAllowed, QObject* context, const DesktopStatusItemHost::Offer& offer) {
                TrayStatusItemHost::available(
                    monitor, context,
                    [&, offer, trayAllowed](std::optional<TrayStatusItemHost::Protocol> protocol) {
                        // Without a watcher there is no tray at all here, since the X11 function
                        // returns false; the answer then has no value and the strip is made.
                        const bool tray = trayAllowed && protocol == TrayStatusItemHost::Protocol::statusNotifier;
                        made.push_back(tray ? StatusItemHost::Kind::tray : StatusItemHost::Kind::strip);
                        offer(std::make_unique<RecordingHost>(made.back(), tray ? 1 : 0, false, live));
                    },
                    {patience, [] { return false; }});
            },
            false);
        desktop.setItem("a", StatusItemContent{QImage(), {}, "A", "A"});
        // Ensures that there is something to release. In the round with short patience the
        // question has reached the watcher although nobody waits for it any longer.
        ASSERT_TRUE(waitFor([&] { return !watcher.held.empty(); }));
        if (patience == 20ms) {
            ASSERT_TRUE(waitFor([&] { return desktop.settled(); }));
            EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip) << "no watcher yet: the strip";
        } else {
            for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            EXPECT_FALSE(desktop.settled());
            EXPECT_TRUE(made.empty()) << "no strip shows while the watcher is awaited";
        }
        watcher.release();
        ASSERT_TRUE(waitFor([&] { return desktop.settled() && desktop.kind() == StatusItemHost::Kind::tray; }));
        EXPECT_EQ(desktop.current().itemIDs(), std::vector<std::string>{"a"});
        // In the late round two hosts were made, and the strip must be gone once the tray has the
        // items.
        EXPECT_EQ(live.size(), 1u);
    }
}

TEST_F(SlowWatcher, NoAnswerRunsOnceItsContextIsGone) {
    watcher.holds = true;
    int answers = 0;
    {
        QObject gone;
        TrayStatusItemHost::available(
            monitor, &gone, [&answers](auto) { ++answers; }, {std::chrono::milliseconds(20), [] { return true; }});
        // The question has to arrive before the context ends; otherwise release() would have
        // nothing to answer and the test would prove nothing.
        ASSERT_TRUE(waitFor([&] { return !watcher.held.empty(); }));
    }
    watcher.release();
    // The reply is on its way after release(), and these turns let it come in, so that a callback
    // run in spite of the lost context would be counted.
    for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(answers, 0);
}

// -- A watcher whose host registers late, or goes while the watcher stays.

// How a watcher tells that its hosts changed: the protocol's signals, or the change of its property.
enum class Telling { signal, property };

// One way of telling, with the name the test gets; the whole course of the test is run once for
// each.
struct HostWord {
    const char* name;
    Telling telling;
};
void PrintTo(const HostWord& word, std::ostream* os) { *os << word.name; }

class LateHost : public TrayAsk, public testing::WithParamInterface<HostWord> {
protected:
    // The desktop as the program asks it: real StatusNotifierItem icons on the private bus where the watcher
    // names a host, else a strip that records what it shows.
    DesktopStatusItemHost::Factory programsDesktop() {
        using namespace std::chrono_literals;
        // Strips enter themselves in `live` and real trays do not, so an empty set means that no
        // strip is left.
        return [this](bool trayAllowed, QObject* context, const DesktopStatusItemHost::Offer& offer) {
            TrayStatusItemHost::available(
                monitor, context,
                [this, offer, trayAllowed](std::optional<TrayStatusItemHost::Protocol> protocol) {
                    // The protocol is compared before it is used: an empty optional equals no
                    // protocol, so it is dereferenced only when it holds a value.
                    if (trayAllowed && protocol == TrayStatusItemHost::Protocol::statusNotifier)
                        offer(std::make_unique<TrayStatusItemHost>(*protocol, address));
                    else
                        offer(std::make_unique<RecordingHost>(StatusItemHost::Kind::strip, 0, false, live));
                },
                {20ms, [] { return false; }});
        };
    }
    // The watcher says from `from` that a host registered (or went), and its property says so now.
    void say(const QDBusConnection& from, bool registered, Telling telling) {
        const QString path = QStringLiteral("/StatusNotifierWatcher");
        const QString interface = QStringLiteral("org.kde.StatusNotifierWatcher");
        // The two signals carry no arguments; which of them is sent says whether a host came or
        // went.
        if (telling == Telling::signal) {
            from.send(QDBusMessage::createSignal(path, interface,
                                                 registered ? QStringLiteral("StatusNotifierHostRegistered")
                                                            : QStringLiteral("StatusNotifierHostUnregistered")));
            return;
        }
        auto changed = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("PropertiesChanged"));
        // PropertiesChanged carries the interface, the changed values and a list of properties
        // that changed without a value, here empty.
        changed << interface << QVariantMap{{QStringLiteral("IsStatusNotifierHostRegistered"), registered}}
                << QStringList();
        from.send(changed);
    }
    // Turns the event loop for a while: what is to happen by then has happened.
    static void settle() {
        // A fixed time, for the places where a test shows that nothing happens and so has no
        // condition to wait for. 300 ms is fifteen times the patience of 20 ms used by these
        // desktops.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::set<QString> servicesOnTheBus() {
        std::set<QString> services;
        // Of all services ever registered, those whose name is still owned. Comparing two such
        // sets shows whether the very same icons are still there.
        for (const auto& [sender, service] : watcher.registered)
            if (panel.interface()->isServiceRegistered(service).value()) services.insert(service);
        return services;
    }

    std::set<const RecordingHost*> live;
};

TEST_P(LateHost, AHostThatRegistersAfterThePatienceTakesTheItemsAndOneThatGoesLeavesThemWaiting) {
    const Telling telling = GetParam().telling;
    watcher.hostRegistered = false;  // a panel whose watcher runs before its tray does
    // With the monitor's connection the desktop host hears the watcher itself; no test of this
    // fixture calls reconsider().
    DesktopStatusItemHost desktop(programsDesktop(), monitor);
    desktop.setItem("a", StatusItemContent{QImage(), {icon("cpu", "CPU 1%"), icon("ram", "RAM 2%")}, "A", ""});
    ASSERT_TRUE(waitFor([&] { return desktop.settled(); }));
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip) << "no host yet";
    settle();  // well after the patience
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip);
    EXPECT_TRUE(watcher.registered.empty());

    // The host registers: the icons go to it, with the ids a host remembers them by.
    watcher.hostRegistered = true;
    // The property must be changed before this is sent, because the news makes the desktop host
    // ask the watcher again and it goes by that reply.
    say(panel, true, telling);
    ASSERT_TRUE(waitFor([&] { return desktop.kind() == StatusItemHost::Kind::tray; }, std::chrono::seconds(30)))
        << "the items stayed in the strip";
    ASSERT_TRUE(waitFor([&] { return watcher.registered.size() == 2; }));
    std::set<QString> ids;
    for (const auto& [sender, service] : watcher.registered)
        ids.insert(properties(service).value(QStringLiteral("Id")).toString());
    // An id is made of the program's prefix, the id of the item and the key of the icon, so item a
    // with the icons cpu and ram gives these two. A change to any part changes what a host sees as
    // the same icon.
    EXPECT_EQ(ids, (std::set<QString>{QStringLiteral("org.brenlow.KorvelMonitor.a.cpu"),
                                      QStringLiteral("org.brenlow.KorvelMonitor.a.ram")}));
    EXPECT_TRUE(live.empty()) << "the strip is gone";
    // Stays usable while the strip shows the items, as the tray is kept waiting and not destroyed.
    const StatusItemHost* tray = &desktop.current();
    const std::set<QString> services = servicesOnTheBus();
    EXPECT_EQ(services.size(), 2u);

    // The host goes while its watcher stays: the strip shows the items, and the icons wait on the bus.
    watcher.hostRegistered = false;
    say(panel, false, telling);
    ASSERT_TRUE(waitFor([&] { return desktop.kind() == StatusItemHost::Kind::strip; }, std::chrono::seconds(30)));
    EXPECT_EQ(desktop.current().itemIDs(), std::vector<std::string>{"a"});
    // The same names, not merely two names again: an icon made anew would have registered a second
    // time, which the count at the end also rules out.
    EXPECT_EQ(servicesOnTheBus(), services) << "the icons wait as they were";

    // A host again: the icons that waited, not new ones.
    watcher.hostRegistered = true;
    say(panel, true, telling);
    ASSERT_TRUE(waitFor([&] { return desktop.kind() == StatusItemHost::Kind::tray; }, std::chrono::seconds(30)));
    // The same object is back, and the strip that stood in for it has been destroyed.
    EXPECT_EQ(&desktop.current(), tray);
    EXPECT_EQ(servicesOnTheBus(), services);
    EXPECT_EQ(watcher.registered.size(), 2u) << "no icon registered anew";
    EXPECT_TRUE(live.empty());
}

INSTANTIATE_TEST_SUITE_P(Watchers, LateHost,
                         testing::Values(HostWord{"signals", Telling::signal},
                                         HostWord{"property_changes", Telling::property}),
                         [](const auto& info) { return std::string(info.param.name); });

using HostWords = LateHost;

// Uses the helpers of the parameterised fixture in a plain test, so GetParam() must not be called
// here; the way of telling is passed to say() directly.
TEST_F(HostWords, OnlyTheWatchersOwnAnswerMovesTheItemsAndOtherPropertiesAskNothing) {
    watcher.hostRegistered = false;
    DesktopStatusItemHost desktop(programsDesktop(), monitor);
    desktop.setItem("a", StatusItemContent{QImage(), {icon("cpu", "CPU 1%")}, "A", ""});
    ASSERT_TRUE(waitFor([&] { return desktop.settled(); }));
    settle();
    // Taken after the loop has settled, so questions from the start are already counted and any
    // further one comes from the signals below.
    const std::size_t asked = watcher.asked.size();

    // A change of the watcher's other properties (its items come and go all the time) is no question.
    auto items = QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                            QStringLiteral("org.freedesktop.DBus.Properties"),
                                            QStringLiteral("PropertiesChanged"));
    items << QStringLiteral("org.kde.StatusNotifierWatcher")
          << QVariantMap{{QStringLiteral("RegisteredStatusNotifierItems"), QStringList{QStringLiteral(":1.9")}}}
          << QStringList();
    panel.send(items);
    settle();
    // The signal is well formed and comes from the watcher's own connection, so only the name of
    // the changed property can make the desktop host pass over it.
    EXPECT_EQ(watcher.asked.size(), asked);

    // Another connection says a host registered, which the watcher denies: the items stay in the strip.
    const QDBusConnection stranger = connect(QStringLiteral("stranger"));
    // hostRegistered is still false, so the signal and the watcher's answer contradict each other.
    say(stranger, true, Telling::signal);
    // Shows that the signal was heard and led to a question. Without this wait an unchanged strip
    // could just mean that nothing had arrived yet.
    ASSERT_TRUE(waitFor([&] { return watcher.asked.size() > asked; }, std::chrono::seconds(30)))
        << "the watcher is asked";
    settle();
    EXPECT_EQ(desktop.kind(), StatusItemHost::Kind::strip);
    EXPECT_TRUE(watcher.registered.empty());
}

TEST(TrayHostSorts, OnlyATrayOfTheSameProtocolAndBusShowsLikeAnotherAndOnlyStatusNotifierItemsWait) {
    using Protocol = TrayStatusItemHost::Protocol;
    // These hosts get no items, and the test only compares them, so it uses a plain TEST without a
    // private bus.
    const TrayStatusItemHost notifier(Protocol::statusNotifier, QStringLiteral("unix:path=/run/a"));
    const TrayStatusItemHost sameBus(Protocol::statusNotifier, QStringLiteral("unix:path=/run/a"));
    const TrayStatusItemHost otherBus(Protocol::statusNotifier, QStringLiteral("unix:path=/run/b"));
    const TrayStatusItemHost xembed(Protocol::xembed);
    std::set<const RecordingHost*> live;
    const RecordingHost strip(StatusItemHost::Kind::strip, 0, false, live);
    EXPECT_TRUE(notifier.showsLike(sameBus));
    // The same protocol on another bus is another tray: icons waiting on the first bus would be of
    // no use to a panel on the second.
    EXPECT_FALSE(notifier.showsLike(otherBus));
    EXPECT_FALSE(notifier.showsLike(xembed));
    EXPECT_FALSE(xembed.showsLike(notifier));
    EXPECT_TRUE(xembed.showsLike(TrayStatusItemHost(Protocol::xembed)));
    // A host of another class is refused too, so a strip never passes for the tray that waits.
    EXPECT_FALSE(notifier.showsLike(strip));
    EXPECT_TRUE(notifier.waitsForItsTray());
    EXPECT_FALSE(xembed.waitsForItsTray());
}

}  // namespace
}  // namespace platform::session
