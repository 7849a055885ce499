// The feedback page in the real window (feedback-end-to-end.sh runs this program with a private home): opened
// from the sidebar by mouse with no backend address set, it shows the empty state and nothing is sent; pointed at
// a loopback backend this program starts and opened again by keyboard, it lists that backend's topics.
//   korvel-feedback-e2e [--dark] [--grab-empty OUT.png] [--grab OUT.png] [--grab-detail OUT.png]
#include <QTest>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "BrenlowProduct/Backend/API.hpp"
#include "BrenlowProduct/Feedback/FeedbackManager.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicRow.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackView.hpp"
#include "Korvel/Modules/Feedback/AppFeedbackView.hpp"
#include "Korvel/New/ContentView.hpp"
#include "Korvel/New/PageFactory.hpp"
#include "Korvel/New/Sidebar.hpp"
#include "Korvel/Tests/EndToEnd/EndToEndSupport.hpp"
#include "Platform/Network/Tests/LoopbackHttpServer.hpp"

namespace {

using namespace korvel;
using endtoend::fail;
using endtoend::waitFor;

// Null while no feedback page is visible, so callers can poll it both for the page opening and for
// it going away.
brenlow::FeedbackView* shownFeedback(QWidget& window) {
    auto* page = endtoend::shown<AppFeedbackView>(window);
    return page ? page->feedbackView() : nullptr;
}

// Gives one topic as JSON text, ready to be joined into the reply's array; the library does the
// quoting and escaping. The dates are the same for every topic.
std::string topic(const std::string& id, const std::string& title, const std::string& status, int votes, int items,
                  const std::string& summary) {
    return nlohmann::json{{"id", id},          {"productId", "korvel"},   {"title", title},
                          {"summary", summary}, {"status", status},        {"category", "feature"},
                          {"itemCount", items}, {"voteCount", votes},      {"lastActivityAt", "2025-12-20T10:00:00Z"},
                          {"createdAt", "2025-12-01T09:30:00Z"},           {"updatedAt", "2025-12-20T10:00:00Z"}}
        .dump();
}

// An empty path means the option was not given: it returns at once, without the wait. Otherwise
// the event loop runs for 900 ms first, so that the picture shows the settled page.
void save(QWidget& window, const std::string& path) {
    if (path.empty()) return;
    QTest::qWait(900);  // the fades and the cards' springs
    if (!window.grab().save(QString::fromStdString(path))) fail("the screenshot could not be written: " + path);
}

}  // namespace

int main(int argc, char** argv) {
    bool dark = false;
    std::string grabEmpty, grab, grabDetail;
    // Read before the application is made, because QApplication takes argc by reference and
    // removes the options it knows. An option with a value steps over it with ++i; as the last
    // argument, without a value, it is ignored, as is anything unknown.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dark") dark = true;
        if (arg == "--grab-empty" && i + 1 < argc) grabEmpty = argv[++i];
        if (arg == "--grab" && i + 1 < argc) grab = argv[++i];
        if (arg == "--grab-detail" && i + 1 < argc) grabDetail = argv[++i];
    }
    endtoend::PageProgram program(argc, argv);
    endtoend::PageProgram::useAppearance(dark);

    // The manager as the program configures it at start-up; no backend address is set yet.
    platform::testing::LoopbackHttpServer server;
    if (!server.listening()) fail("the loopback backend could not listen");
    // Settings without an address, put in place before the manager is configured and the page
    // opened, so the first visit has nowhere to send to.
    brenlow::API::setSettings({});
    brenlow::FeedbackManager::Config config;
    config.api = brenlow::API::prod;
    config.productId = "korvel";
    brenlow::FeedbackManager::shared()->configure(config);

    const auto mainWindow = endtoend::openMainWindow({.size = {1180, 820}, .dark = dark});
    AppNavigationView& window = *mainWindow;
    if (!PageFactory::shared().hasPage(AppRoute::feedback)) fail("the feedback route has no page");

    SidebarItemView* feedbackRow = nullptr;
    SidebarItemView* settingsRow = nullptr;
    // The rows may not be listed yet, so both are looked up afresh at each poll; the pointers are
    // set for the clicks below once the wait succeeds.
    if (!waitFor([&] {
            feedbackRow = window.sidebar()->row(AppRoute::feedback);
            settingsRow = window.sidebar()->row(AppRoute::settings);
            return feedbackRow && settingsRow;
        }))
        fail("the sidebar has no Feedback or Settings row");

    // By mouse, with no address: the empty state, and nothing went out.
    QTest::mouseClick(feedbackRow, Qt::LeftButton, {}, feedbackRow->rect().center());
    brenlow::FeedbackView* view = nullptr;
    if (!waitFor([&] { return (view = shownFeedback(window)) != nullptr; })) fail("the Feedback row did not open it");
    // Both conditions are needed: the empty state has to be the final result, not something seen
    // while loading is still under way.
    if (!waitFor([&] { return view->emptyState()->isVisible() && !view->isLoading(); }))
        fail("the page without a backend address does not show its empty state");
    // A request could arrive a little after the page settles; the loop runs on for 300 ms so that
    // a late one is counted too.
    QTest::qWait(300);
    if (!server.requests.empty()) fail("a request was sent without a backend address");
    std::printf("end to end: without an address the page shows \"No topics found\" and sends nothing\n");
    save(window, grabEmpty);

    // Pointed at the loopback backend: leave for Settings, come back by keyboard (Up from Settings).
    brenlow::API::setSettings({.baseURL = server.url("/backend")});
    // Three topics go out, two open and one completed, and the vote is on t-2. The page should
    // therefore list t-1 and t-2, with the vote on the second row.
    const std::string reply =
        "{\"topics\":[" +
        topic("t-1", "Fan curves per power profile", "open", 42, 3,
              "Let each power profile keep its own fan curve, so the laptop stays quiet on battery.") +
        "," + topic("t-2", "Show the drive's temperature in the menu bar", "open", 17, 1, "") + "," +
        topic("t-3", "Dark panels", "completed", 128, 9, "Shipped.") + "],\"votedTopicIds\":[\"t-2\"]}";
    // The reply is ready before the page is opened again, since opening it is what sends the
    // request.
    server.script = {{.status = 200, .body = reply}};
    QTest::mouseClick(settingsRow, Qt::LeftButton, {}, settingsRow->rect().center());
    // The old page must be gone first; otherwise the wait after the key press would be met at once
    // by the page from the first visit.
    if (!waitFor([&] { return shownFeedback(window) == nullptr; })) fail("the Settings row did not leave the page");
    CollectionView* list = window.sidebar()->collectionView();
    // Key presses act on the list's current row, which the click left at Settings; Up then reaches
    // Feedback only while that is the row directly above.
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Up);
    if (!waitFor([&] { return (view = shownFeedback(window)) != nullptr; })) fail("the Up key did not open the page");
    // Two of the three: the completed topic is not among the active ones. The checks below index
    // rows 0 and 1, which this wait guarantees exist.
    if (!waitFor([&] { return view->rows().size() == 2; })) fail("the backend's active topics are not listed");
    if (view->rows()[0]->topic().title != "Fan curves per power profile") fail("the topics are not in the backend's order");
    if (!view->rows()[1]->hasVoted()) fail("the user's vote is not shown");
    // Other requests may have been received as well, so one match is enough. The path is compared
    // first, so only bodies sent to the topics address are parsed, and a missing productId reads
    // as empty and does not match.
    bool asked = false;
    for (const auto& request : server.requests)
        if (request.path == "/backend/listFeedbackTopics" &&
            nlohmann::json::parse(request.body).value("productId", "") == "korvel")
            asked = true;
    if (!asked) fail("the topics were not asked for the product");
    std::printf("end to end: the page lists %zu active topics of the loopback backend\n", view->rows().size());
    save(window, grab);

    // The detail is opened only for its picture; a run without the option ends on the list.
    if (!grabDetail.empty()) {
        view->openDetail(view->rows()[0]->topic());
        save(window, grabDetail);
    }
    return endtoend::passed();
}
