#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QScreen>

#include <vector>

#include "BrenlowCore/Screens/ScreenFacts.hpp"
#include "BrenlowCore/Screens/WindowLevel.hpp"
#include "Platform/TestSupport/GuiApplication.hpp"
#include "Platform/TestSupport/PrivateBus.hpp"

namespace brenlow {
namespace {

using korvel::testsupport::FakeBusService;
using korvel::testsupport::PrivateBus;

// A 1920 × 1080 screen with a top panel of `top` and a bottom one of `bottom`.
ScreenGeometry screen(int x, int top, int bottom) {
    return {QRect(x, 0, 1920, 1080), QRect(x, top, 1920, 1080 - top - bottom)};
}

TEST(ScreenFacts, MenuBarAndDockOfTheFirstScreen) {
    const std::vector<ScreenGeometry> single{screen(0, 25, 70)};
    EXPECT_FALSE(ScreenFacts::isMenuBarHidden(single));
    EXPECT_EQ(ScreenFacts::dockHeight(single), 70);
    EXPECT_TRUE(ScreenFacts::hasMenuBar(single, 0));
    EXPECT_EQ(ScreenFacts::frameBelowMenuBar(single, 0), QRect(0, 25, 1920, 1055));

    const std::vector<ScreenGeometry> hiding{screen(0, 0, 70), screen(1920, 25, 0)};
    EXPECT_TRUE(ScreenFacts::isMenuBarHidden(hiding));
    EXPECT_FALSE(ScreenFacts::hasMenuBar(hiding, 0));
    EXPECT_FALSE(ScreenFacts::hasMenuBar(hiding, 1));
    EXPECT_EQ(ScreenFacts::frameBelowMenuBar(hiding, 0), QRect(0, 0, 1920, 1080));

    // A dock at a side leaves the bottom edge alone: no dock height.
    const std::vector<ScreenGeometry> side{{QRect(0, 0, 1920, 1080), QRect(64, 25, 1856, 1055)}};
    EXPECT_FALSE(ScreenFacts::dockHeight(side));
    EXPECT_TRUE(ScreenFacts::isDockHidden(side));
    EXPECT_FALSE(ScreenFacts::isMenuBarHidden({}));
}

TEST(ScreenFacts, SecondaryScreensHaveAMenuBarOfTheirOwnWhenTheirPanelShowsOne) {
    const std::vector<ScreenGeometry> screens{screen(0, 25, 0), screen(1920, 25, 0), screen(3840, 0, 0)};
    EXPECT_TRUE(ScreenFacts::hasMenuBar(screens, 1));
    EXPECT_FALSE(ScreenFacts::hasMenuBar(screens, 2));
    EXPECT_FALSE(ScreenFacts::hasMenuBar(screens, 7));
}

void ensureApplication() {
    korvel::testsupport::ensureGuiApplication();
}

TEST(ScreenFacts, LiveScreensAndIdentifiers) {
    ensureApplication();
    QScreen* first = ScreenFacts::primary();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ScreenFacts::screenWithDisplayID(ScreenFacts::displayID(first)), first);
    EXPECT_EQ(ScreenFacts::displayID(first), ScreenFacts::displayID(first));
    EXPECT_EQ(ScreenFacts::screenWithDisplayID(ScreenFacts::displayID(first) ^ 1u), nullptr);
    EXPECT_TRUE(ScreenFacts::isConnected(first));
    EXPECT_EQ(ScreenFacts::connectedOrMain(nullptr), first);
    EXPECT_EQ(ScreenFacts::currentScreens().size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
}

TEST(ResizeCursors, NamedCursorsAndLevels) {
    ensureApplication();  // cursors need the GUI
    EXPECT_EQ(ResizeCursors::named("_windowResizeNorthSouthCursor")->shape(), Qt::SizeVerCursor);
    EXPECT_EQ(ResizeCursors::named("_windowResizeNorthWestSouthEastCursor")->shape(), Qt::SizeFDiagCursor);
    EXPECT_FALSE(ResizeCursors::named("_contextualMenuCursor"));
    EXPECT_TRUE(windowFlags(WindowLevel::desktop).testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_TRUE(windowFlags(WindowLevel::utility).testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(windowFlags(WindowLevel::normal), Qt::WindowFlags());
    EXPECT_LT(WindowLevel::belowDesktop, WindowLevel::desktop);
}

// The file manager at the far end of a private bus takes ShowItems and answers only when told to (one that the bus
// is still starting), or refuses every call (none running).
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

TEST(RevealInFileViewer, AsksTheFileManagerWithoutWaitingForItsAnswer) {
    ensureApplication();
    FakeBusService fileManager(/*refuses=*/false);
    PrivateBus bus(fileManager, fileManagerPath);
    ASSERT_TRUE(bus.client.isConnected());
    std::vector<QUrl> opened;

    revealInFileViewer(QStringLiteral("/home/user/Downloads/report.pdf"), bus.client,
                       [&](const QUrl& folder) { opened.push_back(folder); });
    // Returned with the request sent and unanswered: a call that waited would have timed out (the far end is
    // served by this thread's loop) and opened the folder.
    EXPECT_TRUE(fileManager.calls.empty());
    EXPECT_TRUE(opened.empty());

    PrivateBus::runUntil([&] { return !fileManager.calls.empty(); });
    ASSERT_EQ(fileManager.calls.size(), 1u);
    const QDBusMessage& call = fileManager.calls.front();
    EXPECT_EQ(call.interface(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(call.member(), QStringLiteral("ShowItems"));
    ASSERT_EQ(call.arguments().size(), 2);
    EXPECT_EQ(call.arguments().at(0).toStringList(), QStringList{QStringLiteral("file:///home/user/Downloads/report.pdf")});

    fileManager.answer(0);
    PrivateBus::runFor(300);  // the answer arrives; a shown file opens no folder
    EXPECT_TRUE(opened.empty());
}

TEST(RevealInFileViewer, WhereNoFileManagerAnswersTheFolderOpens) {
    ensureApplication();
    FakeBusService fileManager(/*refuses=*/true);
    PrivateBus bus(fileManager, fileManagerPath);
    std::vector<QUrl> opened;
    revealInFileViewer(QStringLiteral("/home/user/Downloads/report.pdf"), bus.client,
                       [&](const QUrl& folder) { opened.push_back(folder); });
    PrivateBus::runUntil([&] { return !opened.empty(); });
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("file:///home/user/Downloads"))});

    // No bus at all: the folder opens at once.
    opened.clear();
    revealInFileViewer(QStringLiteral("/tmp/x.txt"), QDBusConnection(QStringLiteral("not connected")),
                       [&](const QUrl& folder) { opened.push_back(folder); });
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("file:///tmp"))});
}

}  // namespace
}  // namespace brenlow
