/*
 * Lists the manager's feedback topics under a filter and opens a topic's card or the report form
 * as a sheet. The manager's topics and loading flag arrive through two subscriptions, are copied
 * into topics_ and loading_, and lead to showTopics(), as does a change of filter. That method
 * picks the area to show and matches the row widgets to the filtered topics by id. Fetches only
 * ask the manager, and their results come back through the same subscriptions. Both kinds of sheet
 * share one guard, sheet(), so neither opens over the other.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackListView.hpp"

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "BrenlowCore/Sheets/SheetPresentation.hpp"
#include "BrenlowProduct/Feedback/FeedbackManager.hpp"
#include "BrenlowProduct/FeedbackUI/CreateFeedbackView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackControls.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicDetailView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicRow.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"

namespace brenlow {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// The active filter takes open topics and the other choice takes completed ones, so a topic with a
// different status is listed under neither. The input order is kept.
std::vector<FeedbackTopic> FeedbackListView::listedTopics(const std::vector<FeedbackTopic>& topics,
                                                          FeedbackFilter filter) {
    std::vector<FeedbackTopic> listed;
    const FeedbackStatus wanted = filter == FeedbackFilter::active ? FeedbackStatus::open : FeedbackStatus::completed;
    for (const auto& topic : topics)
        if (topic.status == wanted) listed.push_back(topic);
    return listed;
}

FeedbackListView::FeedbackListView(QWidget* parent) : QWidget(parent) {
    const auto& texts = FeedbackTexts::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 12);
    auto* title = new FeedbackLabel(q(texts.featureRequests), feedbackstyle::title2(), feedbackstyle::primary, this);
    title->setMaximumLines(1);
    header->addWidget(title, 1, Qt::AlignVCenter);
    refresh_ = new FeedbackSymbolButton("arrow.clockwise", 15, feedbackstyle::secondary, q(texts.refresh), this);
    connect(refresh_, &QAbstractButton::clicked, this, [this] { refresh(); });
    header->addWidget(refresh_, 0, Qt::AlignVCenter);
    add_ = new FeedbackSymbolButton("plus.circle.fill", 18, feedbackstyle::accent, q(texts.submitFeedback), this);
    connect(add_, &QAbstractButton::clicked, this, [this] { openCreateSheet(); });
    header->addWidget(add_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(16, 0, 16, 12);
    auto* segments = new FeedbackRoundedBox(
        8, [] { return platform::palettecolor::resolve(platform::PaletteColor::controlTrack); }, {}, this);
    segments->setAccessibleName(q(texts.filter));
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(1, 1, 1, 1);
    segmentRow->setSpacing(0);
    filterGroup_ = new QButtonGroup(this);
    for (FeedbackFilter filter : allFeedbackFilters) {
        auto* button = new FeedbackSegmentButton(q(std::string(segmentLabel(filter))), segments);
        button->setChecked(filter == filter_);
        // The filter's enum value serves as the button id, and idClicked casts it back. idClicked
        // comes from clicks and not from setChecked(), so setSelectedFilter() can check a button
        // without calling itself again.
        filterGroup_->addButton(button, static_cast<int>(filter));
        segmentRow->addWidget(button, 1);
    }
    connect(filterGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { setSelectedFilter(static_cast<FeedbackFilter>(id)); });
    filterRow->addWidget(segments, 1);
    column->addLayout(filterRow);
    column->addWidget(new FeedbackDivider(this));

    // The loading area, the scroll area and the empty state take the same place in the column with
    // the same stretch. showTopics() leaves exactly one of them visible.
    loadingArea_ = new QWidget(this);
    auto* loading = new QVBoxLayout(loadingArea_);
    loading->addStretch(1);
    loadingIndicator_ = new FeedbackSpinner(20, loadingArea_);
    loading->addWidget(loadingIndicator_, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    column->addWidget(loadingArea_, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(q(texts.featureRequests));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    list_ = new QWidget(scroll);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(16, 16, 16, 16);
    listLayout_->setSpacing(8);
    // This stretch stays the last item and keeps a short list at the top. showTopics() inserts its
    // rows before it.
    listLayout_->addStretch(1);
    scroll->setWidget(list_);
    list_->setAutoFillBackground(false);  // setWidget turns it on
    scroll_ = scroll;
    column->addWidget(scroll_, 1);

    emptyState_ = new QWidget(this);
    auto* empty = new QVBoxLayout(emptyState_);
    empty->setSpacing(8);
    empty->addStretch(1);
    empty->addWidget(new FeedbackSymbolView("tray", 32, feedbackstyle::secondary, emptyState_), 0, Qt::AlignHCenter);
    auto* emptyText =
        new FeedbackLabel(q(texts.noTopicsFound), feedbackstyle::headline(), feedbackstyle::secondary, emptyState_);
    emptyText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty->addWidget(emptyText);
    empty->addStretch(1);
    column->addWidget(emptyState_, 1);

    // Subscribed after the widgets are built, because both handlers end in showTopics(), which
    // needs the areas and the list layout.
    auto manager = FeedbackManager::shared();
    topicsSubscription_ = manager->state.publisher().sink([this](const FeedbackState& state) {
        // The state can change in ways that leave the topics alone, and then the rows need no
        // work.
        if (state.topics == topics_) return;
        topics_ = state.topics;
        showTopics();
    });
    loadingSubscription_ = manager->isLoading.publisher().sink([this](bool loading) {
        if (loading == loading_) return;
        loading_ = loading;
        refresh_->setEnabled(!loading_);
        showTopics();
    });
    // Needed even with the subscriptions in place: their handlers return early when the manager
    // has no topics and is not loading, which would leave the areas' visibility unset.
    showTopics();
}

FeedbackListView::~FeedbackListView() {
    // Both pointers are QPointers, so a sheet that is already destroyed reads as null and is
    // skipped.
    if (detailSheet_) detailSheet_->deleteLater();
    if (createSheet_) createSheet_->deleteLater();
}

void FeedbackListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // By itself the list fetches only what it has never had.
    if (FeedbackManager::shared()->topics().empty()) FeedbackManager::shared()->fetchTopics(std::nullopt);
}

void FeedbackListView::refresh() { FeedbackManager::shared()->fetchTopics(std::nullopt); }

void FeedbackListView::setSelectedFilter(FeedbackFilter filter) {
    // Checks the segment for callers other than the buttons. A click has already checked it.
    if (auto* button = filterGroup_->button(static_cast<int>(filter))) button->setChecked(true);
    if (filter == filter_) return;
    filter_ = filter;
    showTopics();
}

// Reuses the row of a topic that is still listed, so the widget survives an update. From rows a,
// b, c and the new list c, a, the rows of c and a are kept and updated, b is left in rows_ and
// deleted, and order becomes c, a. Rows are keyed by id, so ids have to be unique within the list.
void FeedbackListView::showTopics() {
    const auto listed = listedTopics(topics_, filter_);
    // The spinner takes the list's place only while there are no topics at all. During a later
    // refresh the current rows stay on screen.
    const bool loadingFirst = loading_ && topics_.empty();
    loadingArea_->setVisible(loadingFirst);
    scroll_->setVisible(!loadingFirst && !listed.empty());
    emptyState_->setVisible(!loadingFirst && listed.empty());
    std::map<std::string, QPointer<FeedbackTopicRow>> kept;
    std::vector<std::string> order;
    for (const auto& topic : listed) {
        auto found = rows_.find(topic.id);
        FeedbackTopicRow* row = nullptr;
        if (found != rows_.end() && found->second) {
            row = found->second;
            row->setTopic(topic);
            // Taking reused rows out means that what remains in rows_ after the loop is no longer
            // listed.
            rows_.erase(found);
        } else {
            // The row keeps the id and not the topic, so a click opens the newest copy in topics_
            // and does nothing if the topic has gone.
            const std::string id = topic.id;
            row = new FeedbackTopicRow(topic, [this, id] {
                for (const auto& t : topics_)
                    if (t.id == id) return openTopic(t);
            }, {}, list_);
        }
        kept[topic.id] = row;
        order.push_back(topic.id);
    }
    for (auto& [id, row] : rows_)
        if (row) row->deleteLater();
    rows_ = std::move(kept);
    for (std::size_t i = 0; i < order.size(); ++i) {
        FeedbackTopicRow* row = rows_[order[i]];
        // Removing first makes i count only the rows already placed. A row awaiting deletion is
        // pushed behind them, and the stretch stays last.
        listLayout_->removeWidget(row);
        listLayout_->insertWidget(static_cast<int>(i), row);
    }
    order_ = std::move(order);
}

// Goes by order_, because rows_ is a map sorted by id and does not know the order on screen.
std::vector<FeedbackTopicRow*> FeedbackListView::rows() const {
    std::vector<FeedbackTopicRow*> result;
    for (const auto& id : order_)
        if (auto found = rows_.find(id); found != rows_.end() && found->second) result.push_back(found->second);
    return result;
}

QDialog* FeedbackListView::sheet() const { return detailSheet_ ? detailSheet_.data() : createSheet_.data(); }

void FeedbackListView::openTopic(const FeedbackTopic& topic) {
    if (sheet()) return;  // one sheet at a time: an open one covers the list
    selectedTopic_ = topic;
    // The card needs its close callback before the dialog exists, so both share this holder, which
    // is filled once presentSheet() returns. Until then, and after the dialog is destroyed, the
    // callback does nothing.
    auto holder = std::make_shared<QPointer<QDialog>>();
    auto* card = new FeedbackTopicDetailView(topic, [holder] {
        if (*holder) (*holder)->close();
    });
    QDialog* dialog = presentSheet(this, card, std::nullopt,
                                   QSize(FeedbackTopicDetailView::maxWidth, FeedbackTopicDetailView::maxHeight));
    // Without a dialog the card is still owned here, and no finished signal will come to clear the
    // selection.
    if (!dialog) {
        delete card;
        selectedTopic_.reset();
        return;
    }
    *holder = dialog;
    // The QPointer empties when the dialog is destroyed, not when it finishes, and until then
    // sheet() reports it and no other sheet opens.
    detailSheet_ = dialog;
    // However the sheet goes, no topic stays selected.
    connect(dialog, &QDialog::finished, this, [this] { selectedTopic_.reset(); });
}

void FeedbackListView::openCreateSheet() {
    if (sheet()) return;
    auto holder = std::make_shared<QPointer<QDialog>>();
    // The second callback captures nothing of this view and goes straight to the shared manager.
    // The fetched topics reach the list through the subscription.
    auto* form = new CreateFeedbackView([holder] { if (*holder) (*holder)->close(); },
                                        [] { FeedbackManager::shared()->fetchTopics(std::nullopt); });
    QDialog* dialog =
        presentSheet(this, form, std::nullopt, QSize(CreateFeedbackView::maxWidth, CreateFeedbackView::maxHeight));
    if (!dialog) {
        delete form;
        return;
    }
    *holder = dialog;
    createSheet_ = dialog;
}

}  // namespace brenlow
