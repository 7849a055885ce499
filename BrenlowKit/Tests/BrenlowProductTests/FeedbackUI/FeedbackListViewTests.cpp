/*
 * Drives the feedback list as a shown window: which topics each filter lists, when it fetches, and
 * how a click on a row opens and closes the topic's sheet. The view is built on first use, so a
 * test can first put the shared manager into the state it needs. Requests are counted through the
 * test server, and results that arrive through the event loop are waited for.
 */
#include <QDialog>

#include "BrenlowKit/Tests/BrenlowProductTests/FeedbackUI/FeedbackScreenTest.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackControls.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackListView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicDetailView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicRow.hpp"

namespace brenlow {
namespace {

using testing::fixtureTopic;

class FeedbackListViewTest : public testing::FeedbackScreenTest {
protected:
    // Creates the view on the first call and returns the same one afterwards. Tests that need a
    // fresh view reset the pointer and call this again, since the fetch under test belongs to the
    // view's start.
    FeedbackListView& list() {
        if (!list_) {
            list_ = std::make_unique<FeedbackListView>();
            list_->resize(520, 640);
            list_->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(list_.get()));
        }
        return *list_;
    }
    std::vector<std::string> rowIds() {
        std::vector<std::string> ids;
        for (auto* row : list().rows()) ids.push_back(row->topic().id);
        return ids;
    }
    std::unique_ptr<FeedbackListView> list_;
};

TEST_F(FeedbackListViewTest, ActiveListsOnlyOpenTopicsAndNeverThoseWaitingForReview) {
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"t-fan", "t-gpu", "t-widgets"}));
    list().setSelectedFilter(FeedbackFilter::completed);
    EXPECT_EQ(rowIds(), std::vector<std::string>{"t-dark"});
    // The completed filter is still selected, so the one open topic must not keep the empty state
    // hidden.
    manager().setTopics({fixtureTopic("t-1", "Open only", FeedbackStatus::open)});
    EXPECT_TRUE(list().emptyState()->isVisible());  // other topics exist, but none completed
}

TEST_F(FeedbackListViewTest, FetchesByItselfOnlyWhenTheManagerHoldsNoTopics) {
    list();
    // A request that must not happen cannot be waited for, so the event loop runs for a moment to
    // give an unwanted one time to appear.
    QTest::qWait(50);
    EXPECT_TRUE(requestsTo("listFeedbackTopics").empty());
    // The old view goes first, so that it is not there to react when the manager is emptied and
    // the one request can be put down to the new view.
    list_.reset();
    manager().setTopics({});
    list();
    waitFor([&] { return requestsTo("listFeedbackTopics").size() == 1; });
}

TEST_F(FeedbackListViewTest, RefreshIsOffWhileLoadingAndFetchesEveryStatus) {
    manager().isLoading = true;
    EXPECT_FALSE(list().refreshButton()->isEnabled());
    EXPECT_FALSE(list().loadingIndicator()->isVisible());  // cached topics show
    manager().isLoading = false;
    EXPECT_TRUE(list().refreshButton()->isEnabled());
    QTest::mouseClick(list().refreshButton(), Qt::LeftButton);
    waitFor([&] { return requestsTo("listFeedbackTopics").size() == 1; });
    // The active filter narrows only what is shown. The request carries no status, so switching
    // filters can work on topics already held.
    EXPECT_FALSE(nlohmann::json::parse(requestsTo("listFeedbackTopics")[0].body).contains("status"));
}

TEST_F(FeedbackListViewTest, AClickOnARowOpensItsCardAsASheetAndClosingItClearsTheChoice) {
    auto* row = list().rows().front();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 60, row->height() / 2));
    ASSERT_TRUE(list().selectedTopic());
    EXPECT_EQ(list().selectedTopic()->id, "t-fan");
    QDialog* sheet = list().sheet();
    ASSERT_NE(sheet, nullptr);
    FeedbackTopicDetailView* card = nullptr;
    // The card is found by its C++ type through dynamic_cast, so the lookup needs no object name
    // and no meta-object of the card's class.
    for (auto* child : sheet->findChildren<QWidget*>())
        if ((card = dynamic_cast<FeedbackTopicDetailView*>(child))) break;
    ASSERT_NE(card, nullptr);
    list().openCreateSheet();  // one sheet at a time
    EXPECT_FALSE(list().isShowingCreateSheet());
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(list().selectedTopic());
    // The choice is cleared at once, but the dialog goes away only after the event loop has run.
    // The create sheet can be asked for once it is gone, as two sheets are not shown together.
    waitFor([&] { return list().sheet() == nullptr; });
    list().openCreateSheet();
    EXPECT_TRUE(list().isShowingCreateSheet());
}

}  // namespace
}  // namespace brenlow
