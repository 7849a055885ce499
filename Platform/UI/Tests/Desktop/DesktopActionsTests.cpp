/*
 * Runs desktop notices and "show in folder" requests against a fake service on a private bus, with
 * a recorder in place of the real URL opener. Each request should return at once; its outcome
 * arrives later through a callback, once the event loop has carried the call over and the reply
 * back. The tests therefore check twice: right after the call, when nothing may have happened, and
 * again after running the loop. Without a bus connection the outcome has to come before the call
 * returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Platform/TestSupport/GuiApplication.hpp"
#include "Platform/TestSupport/PrivateBus.hpp"
#include "Platform/UI/Desktop/DesktopActions.hpp"

namespace platform {
namespace {

using korvel::testsupport::PrivateBus;
using FakeService = korvel::testsupport::FakeBusService;

const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

// What the desktop's URL handlers were asked to open; `opens` says whether they could.
struct Opened {
    std::vector<QUrl> urls;
    bool opens = true;
    // The handler keeps a pointer to this object, so the object must outlive it and stay in place.
    // In return, a later change of the answer reaches handlers already given out.
    std::function<bool(const QUrl&)> handler() {
        return [this](const QUrl& url) {
            urls.push_back(url);
            return opens;
        };
    }
};

TEST(DesktopActionsNotify, SendsTheNoticeWithoutWaitingForTheServer) {
    korvel::testsupport::ensureGuiApplication();
    FakeService server(/*refuses=*/false);
    PrivateBus bus(server, notificationsPath);
    ASSERT_TRUE(bus.client.isConnected());
    Opened opened;
    // Each callback adds an entry, so comparing with a one-element list also catches a second
    // answer.
    std::vector<bool> answers;

    // The actions object is not kept beyond this statement, so the later answer must not depend on
    // it.
    DesktopActions::over(bus.client, opened.handler())
        .notify("Report Exported", "Saved as <b>report</b> & co.pdf", [&](bool done) { answers.push_back(done); });
    // Returned with the notice sent and unanswered.
    EXPECT_TRUE(server.calls.empty());
    EXPECT_TRUE(answers.empty());

    PrivateBus::runUntil([&] { return !server.calls.empty(); });
    // Stops the test here if the count is wrong, since the call is read by reference from the list
    // below.
    ASSERT_EQ(server.calls.size(), 1u);
    const QDBusMessage& call = server.calls.front();
    EXPECT_EQ(call.interface(), QStringLiteral("org.freedesktop.Notifications"));
    EXPECT_EQ(call.member(), QStringLiteral("Notify"));
    // Guards the indexed reads that follow: the title is argument 3 and the body argument 4.
    ASSERT_EQ(call.arguments().size(), 8);
    EXPECT_EQ(call.arguments().at(3).toString(), QStringLiteral("Report Exported"));
    // The body is plain text to a server that reads markup.
    EXPECT_EQ(call.arguments().at(4).toString(), QStringLiteral("Saved as &lt;b&gt;report&lt;/b&gt; &amp; co.pdf"));
    // Delivery alone is not success; the callback waits for the server's reply.
    EXPECT_TRUE(answers.empty());

    // Replies to the first recorded call. The server returns an id for the notice, and any number
    // serves here.
    server.answer(0, {uint(7)});
    PrivateBus::runUntil([&] { return !answers.empty(); });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(opened.urls.empty());
}

TEST(DesktopActionsNotify, WhereNoServerTakesTheNoticeTheAnswerIsNo) {
    korvel::testsupport::ensureGuiApplication();
    FakeService server(/*refuses=*/true);
    PrivateBus bus(server, notificationsPath);
    Opened opened;
    std::vector<bool> answers;
    DesktopActions::over(bus.client, opened.handler()).notify("Title", "Body", [&](bool done) { answers.push_back(done); });
    // A refusal is also learned only from the reply, so it cannot be reported yet.
    EXPECT_TRUE(answers.empty());
    PrivateBus::runUntil([&] { return !answers.empty(); });
    EXPECT_EQ(answers, std::vector<bool>{false});

    // No bus at all: the answer comes at once.
    answers.clear();
    // No connection goes by this name, so the object is a disconnected one. The check below runs
    // no event loop, which proves the callback ran inside the call.
    DesktopActions::over(QDBusConnection(QStringLiteral("not connected")), opened.handler())
        .notify("Title", "Body", [&](bool done) { answers.push_back(done); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    // A failed notice has no fallback: neither case above may open a URL.
    EXPECT_TRUE(opened.urls.empty());
}

TEST(DesktopActionsReveal, AsksTheFileManagerWithoutWaitingForItsAnswer) {
    korvel::testsupport::ensureGuiApplication();
    FakeService fileManager(/*refuses=*/false);
    PrivateBus bus(fileManager, fileManagerPath);
    ASSERT_TRUE(bus.client.isConnected());
    Opened opened;
    std::vector<bool> answers;

    DesktopActions::over(bus.client, opened.handler())
        .reveal("/home/user/Documents/report.pdf", [&](bool done) { answers.push_back(done); });
    // Returned with the request sent and unanswered: a call that waited would have timed out and opened the folder.
    EXPECT_TRUE(fileManager.calls.empty());
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(opened.urls.empty());

    PrivateBus::runUntil([&] { return !fileManager.calls.empty(); });
    ASSERT_EQ(fileManager.calls.size(), 1u);
    const QDBusMessage& call = fileManager.calls.front();
    EXPECT_EQ(call.interface(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(call.member(), QStringLiteral("ShowItems"));
    ASSERT_EQ(call.arguments().size(), 2);
    // The path travels as a file URL inside a list, even for a single file.
    EXPECT_EQ(call.arguments().at(0).toStringList(), QStringList{QStringLiteral("file:///home/user/Documents/report.pdf")});

    // The reply carries no values; its arrival alone counts as success.
    fileManager.answer(0);
    PrivateBus::runUntil([&] { return !answers.empty(); });
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Keeps the loop running a while after the answer, so that a folder opened late would still be
    // noticed.
    PrivateBus::runFor(100);
    EXPECT_TRUE(opened.urls.empty());  // a shown file opens no folder
}

TEST(DesktopActionsReveal, WhereNoFileManagerAnswersTheFolderOpens) {
    korvel::testsupport::ensureGuiApplication();
    FakeService fileManager(/*refuses=*/true);
    PrivateBus bus(fileManager, fileManagerPath);
    Opened opened;
    std::vector<bool> answers;
    const auto actions = DesktopActions::over(bus.client, opened.handler());
    actions.reveal("/home/user/Documents/report.pdf", [&](bool done) { answers.push_back(done); });
    EXPECT_TRUE(opened.urls.empty());
    PrivateBus::runUntil([&] { return !answers.empty(); });
    // The fallback opens the parent folder, not the file: report.pdf in Documents leads to
    // Documents. The answer is then whatever the opener returned.
    EXPECT_EQ(opened.urls, std::vector<QUrl>{QUrl(QStringLiteral("file:///home/user/Documents"))});
    EXPECT_EQ(answers, std::vector<bool>{true});

    // Nor can the folder be opened: the answer is no.
    opened = {};
    // The actions made earlier hold a handler pointing at this same object, so they see the new
    // value without being rebuilt.
    opened.opens = false;
    answers.clear();
    actions.reveal("/home/user/Documents/report.pdf", [&](bool done) { answers.push_back(done); });
    PrivateBus::runUntil([&] { return !answers.empty(); });
    // One attempt only: a folder that fails to open is not tried again.
    EXPECT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(answers, std::vector<bool>{false});

    // No bus at all: the folder opens at once.
    opened = {};
    // The reset above also makes the opener succeed again, hence the yes expected below.
    answers.clear();
    DesktopActions::over(QDBusConnection(QStringLiteral("not connected")), opened.handler())
        .reveal("/tmp/x.txt", [&](bool done) { answers.push_back(done); });
    EXPECT_EQ(opened.urls, std::vector<QUrl>{QUrl(QStringLiteral("file:///tmp"))});
    EXPECT_EQ(answers, std::vector<bool>{true});
}

}  // namespace
}  // namespace platform
