/*
 * Runs the portal motion source against a fake portal on a private bus, with the test deciding
 * when and in what order the answers come. The source sends its two reads when it is made and says
 * nothing until an answer arrives; its change handler then tells of the new result. Events have to
 * be run between the steps, since calls and answers travel over the bus.
 */
#include <gtest/gtest.h>

#include <QDBusVariant>

#include <optional>

#include "Platform/TestSupport/GuiApplication.hpp"
#include "Platform/TestSupport/PrivateBus.hpp"
#include "Platform/UI/Animation/PortalMotionSource.hpp"

namespace platform {
namespace {

using korvel::testsupport::FakeBusService;
using korvel::testsupport::PrivateBus;

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A setting as older portals give it: a variant in a variant.
QVariantList wrapped(const QVariant& value) {
    // The list stands for the reply's arguments: wrapped(true) holds one variant, which holds
    // another, which holds true.
    return {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))))};
}

TEST(PortalMotionSource, AsksThePortalWithoutWaitingAndTellsTheAnswersAsTheyCome) {
    korvel::testsupport::ensureGuiApplication();
    FakeBusService portal(/*refuses=*/false);
    PrivateBus bus(portal, portalPath);
    ASSERT_TRUE(bus.client.isConnected());
    int changes = 0;
    PortalMotionSource source(bus.client);
    source.setChangeHandler([&] { ++changes; });
    // Made with both reads sent and unanswered.
    EXPECT_TRUE(portal.calls.empty());
    EXPECT_EQ(source.animationsEnabled(), std::nullopt);

    PrivateBus::runUntil([&] { return portal.calls.size() == 2; });
    // Stops the test if a read is missing, because the lines below index the calls. Their order
    // matters too: 0 is the GNOME key and 1 the KDE key.
    ASSERT_EQ(portal.calls.size(), 2u);
    for (const auto& call : portal.calls) {
        EXPECT_EQ(call.interface(), QStringLiteral("org.freedesktop.portal.Settings"));
        EXPECT_EQ(call.member(), QStringLiteral("Read"));
    }
    ASSERT_EQ(portal.calls[0].arguments().size(), 2);
    EXPECT_EQ(portal.calls[0].arguments().at(1).toString(), QStringLiteral("enable-animations"));
    EXPECT_EQ(portal.calls[1].arguments().at(1).toString(), QStringLiteral("AnimationDurationFactor"));

    portal.answer(1, wrapped(QStringLiteral("0")));  // KDE first: no animation
    PrivateBus::runUntil([&] { return changes == 1; });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(source.animationsEnabled(), std::optional<bool>(false));

    // Comes second but outranks the KDE answer, so the result turns from false to true and the
    // handler runs again.
    portal.answer(0, wrapped(true));  // GNOME's answer wins
    PrivateBus::runUntil([&] { return changes == 2; });
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(source.animationsEnabled(), std::optional<bool>(true));
}

TEST(PortalMotionSource, WithoutAPortalTheDesktopSaysNothing) {
    korvel::testsupport::ensureGuiApplication();
    FakeBusService portal(/*refuses=*/true);
    PrivateBus bus(portal, portalPath);
    int changes = 0;
    {
        PortalMotionSource source(bus.client);
        source.setChangeHandler([&] { ++changes; });
        // There is no event to wait for when nothing should happen, so the loop runs for a fixed
        // time that gives refusals a chance to arrive.
        PrivateBus::runFor(200);
        EXPECT_EQ(source.animationsEnabled(), std::nullopt);
    }
    {
        PortalMotionSource source(QDBusConnection(QStringLiteral("not connected")));
        source.setChangeHandler([&] { ++changes; });
        EXPECT_EQ(source.animationsEnabled(), std::nullopt);
    }
    EXPECT_EQ(changes, 0);

    // A source gone before the portal answered hears nothing after.
    FakeBusService slowPortal(/*refuses=*/false);
    PrivateBus slowBus(slowPortal, portalPath);
    {
        PortalMotionSource source(slowBus.client);
        source.setChangeHandler([&] { ++changes; });
        // Both reads must have reached the portal before the source goes, so that the later answer
        // belongs to a source that no longer exists.
        PrivateBus::runUntil([&] { return slowPortal.calls.size() == 2; });
    }
    ASSERT_EQ(slowPortal.calls.size(), 2u);
    slowPortal.answer(0, wrapped(false));
    PrivateBus::runFor(200);
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace platform
