/*
 * Builds the feedback page once in the constructor, then keeps it in step with the shared manager:
 * the two subscriptions store new topics or a new loading flag and call showTopicArea, which picks
 * the spinner, the list or the empty text and matches the rows to the filtered topics. A click on
 * a row or on Submit sets overlayMode_ and presents a card in the overlay, and closeOverlay undoes
 * both. The poll timer runs beside this and feeds the same path, since its fetches come back
 * through the subscriptions. The widgets must exist before subscribe runs, because the handlers
 * touch them.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackView.hpp"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "BrenlowProduct/Feedback/FeedbackManager.hpp"
#include "BrenlowProduct/FeedbackUI/CreateFeedbackView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackControls.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackGlow.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackHeading.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackOverlay.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackStyle.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicDetailView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTopicRow.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/ViewFade.hpp"

namespace brenlow {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

const platform::ViewAnimation listSpring = platform::ViewAnimation::springAnimation(0.4, 0.85, 0);

FeedbackScreenSettings& settingsStorage() {
    static FeedbackScreenSettings settings;
    return settings;
}

// Looks at the whole list it is given, so callers pass unfiltered topics and a pending topic keeps
// the polling alive even while the completed ones are on screen.
bool anyPending(const std::vector<FeedbackTopic>& topics) {
    return std::any_of(topics.begin(), topics.end(),
                       [](const FeedbackTopic& t) { return t.status == FeedbackStatus::pending; });
}

// The colour and the pixel ratio are read once, at the call, and drawn into the pixmap; the icon
// does not follow later changes of either.
QIcon symbolIcon(const QString& name, QWidget* widget) {
    return QIcon(QPixmap::fromImage(
        platform::SymbolImage::image(name, {14, 14}, feedbackstyle::primary(), widget->devicePixelRatioF())));
}

// A missing name and an empty one are treated alike: both fall back to the default product name,
// so the heading never has a gap where the name belongs.
std::string headingFor(const std::optional<std::string>& productName) {
    const auto& texts = FeedbackTexts::shared();
    return texts.heading(productName && !productName->empty() ? *productName : texts.defaultProductName);
}

}  // namespace

std::string_view segmentLabel(FeedbackFilter filter) {
    return filter == FeedbackFilter::active ? "Active" : "Completed";
}

// Copies the matches in their incoming order. Topics with the statuses open, completed, pending
// give the first and third for the active filter and the second alone for the completed one.
std::vector<FeedbackTopic> filteredTopics(const std::vector<FeedbackTopic>& topics, FeedbackFilter filter) {
    std::vector<FeedbackTopic> shown;
    for (const auto& topic : topics) {
        const bool matches = filter == FeedbackFilter::active
                                 ? topic.status == FeedbackStatus::open || topic.status == FeedbackStatus::pending
                                 : topic.status == FeedbackStatus::completed;
        if (matches) shown.push_back(topic);
    }
    return shown;
}

const FeedbackScreenSettings& FeedbackScreenSettings::shared() { return settingsStorage(); }
// Replaces the one stored instance that shared() refers to. A view reads the product name and
// decides on the community button while it is constructed, so settings changed later reach neither
// in a view that already exists; openCommunity does read them afresh at the click.
void FeedbackScreenSettings::setShared(FeedbackScreenSettings settings) { settingsStorage() = std::move(settings); }

FeedbackView::FeedbackView(std::vector<QColor> colors, double bottomInset, QWidget* parent)
    : FeedbackView(headingFor(FeedbackScreenSettings::shared().productName),
                   {FeedbackTexts::shared().headingDescription}, std::move(colors), bottomInset, parent) {}

FeedbackView::FeedbackView(std::string title, std::vector<std::string> description, std::vector<QColor> colors,
                           double bottomInset, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      description_(std::move(description)),
      colors_(std::move(colors)),
      bottomInset_(bottomInset) {
    setWindowTitle(q(FeedbackTexts::shared().windowTitle));
    // Single shot: the next wait starts only when the fetch has reported back, so a slow service
    // does not pile up requests from the timer. With the 5 second wait and a fetch of 2 seconds,
    // polls start 7 seconds apart.
    pollTimer_.setSingleShot(true);
    pollTimer_.setInterval(pollSeconds * 1000);
    connect(&pollTimer_, &QTimer::timeout, this, [this] {
        QPointer<FeedbackView> self(this);
        FeedbackManager::shared()->fetchTopics(std::nullopt, [self] {
            // The fetch can outlast the view, hence the QPointer, and it can outlast the polling:
            // if the view was hidden meanwhile, stopPolling has cleared pollActive_ and the loop
            // must not be started again from here.
            if (!self || !self->pollActive_) return;
            // A failed fetch does not end the loop: it goes on while the manager holds a topic under review.
            if (anyPending(FeedbackManager::shared()->topics())) self->schedulePoll();
            else self->pollActive_ = false;
        });
    });
    build();
    // Comes after build because a delivered value goes straight to showTopicArea, which uses the
    // labels, the list and the Submit button without checking them for null.
    subscribe();
}

FeedbackView::~FeedbackView() = default;

void FeedbackView::build() {
    const auto& texts = FeedbackTexts::shared();
    // The glow stands behind the bar and the top of the page alike, so nothing divides them.
    glow_ = new FeedbackGlow(colors_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The bar: the filter in the middle, the community page and "Submit" at the trailing end.
    bar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(bar_);
    bar->setContentsMargins(20, 10, 20, 6);
    bar->setSpacing(8);
    // An empty counterpart to the trailing group. Both have a stretch of 1, so the spare width is
    // shared between the two sides and the filter stays in the middle.
    auto* leading = new QWidget(bar_);
    bar->addWidget(leading, 1);
    auto* segments = new FeedbackRoundedBox(
        8, [] { return platform::palettecolor::resolve(platform::PaletteColor::controlTrack); }, {}, bar_);
    segments->setAccessibleName(q(texts.filter));
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(1, 1, 1, 1);
    segmentRow->setSpacing(0);
    filterGroup_ = new QButtonGroup(this);
    filterGroup_->setExclusive(true);
    for (FeedbackFilter filter : allFeedbackFilters) {
        auto* button = new FeedbackSegmentButton(q(std::string(segmentLabel(filter))), segments);
        button->setChecked(filter == filter_);
        button->setAccessibleName(q(std::string(segmentLabel(filter))));
        button->setAccessibleDescription(q(texts.filter));
        // The button's id is the filter's enum value, 0 for active and 1 for completed. The click
        // handler casts it back and filterButton looks the button up by it, so the ids must stay
        // tied to the enum.
        filterGroup_->addButton(button, static_cast<int>(filter));
        segmentRow->addWidget(button);
    }
    // idClicked reports clicks but not setChecked, so setSelectedFilter can check a button itself
    // without coming back here.
    connect(filterGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { setSelectedFilter(static_cast<FeedbackFilter>(id)); });
    bar->addWidget(segments, 0, Qt::AlignCenter);
    auto* trailing = new QWidget(bar_);
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(8);
    trailingRow->addStretch(1);
    community_ = new QPushButton(q(texts.discord), trailing);
    community_->setIcon(symbolIcon("bubble.left.and.bubble.right", this));
    connect(community_, &QPushButton::clicked, this, [this] { openCommunity(); });
    const QUrl address(q(FeedbackScreenSettings::shared().communityAddress));
    // Decided once, while building. The host is required too, as an address with nothing but a
    // scheme has no page to open.
    community_->setVisible(address.isValid() && (address.scheme() == "https" || address.scheme() == "http") &&
                           !address.host().isEmpty());
    trailingRow->addWidget(community_);
    submit_ = new QPushButton(q(texts.submit), trailing);
    submit_->setIcon(symbolIcon("plus", this));
    connect(submit_, &QPushButton::clicked, this, [this] { openCreate(); });
    trailingRow->addWidget(submit_);
    bar->addWidget(trailing, 1);
    column->addWidget(bar_);

    // The scrolling page.
    scroll_ = new QScrollArea(this);
    scroll_->setAccessibleName(q(title_));  // it takes the focus to scroll by keys: heard as the page
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll_);
    content->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(20, 40, 20, static_cast<int>(bottomInset_));
    page->setSpacing(18);

    heading_ = new QWidget(content);
    auto* header = new QVBoxLayout(heading_);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(18);
    headingTitle_ = new FeedbackHeading(q(title_), colors_, heading_);
    header->addWidget(headingTitle_);
    if (!description_.empty()) {
        auto* paragraphs = new QVBoxLayout;
        paragraphs->setSpacing(4);
        // The heading and the empty state lie over the glow, which repaints them a few times a second.
        for (const auto& paragraph : description_) {
            auto* label = new FeedbackLabel(q(paragraph), feedbackstyle::systemFont(17), feedbackstyle::primary, heading_);
            label->setKeepsDrawing(true);
            paragraphs->addWidget(label);
        }
        header->addLayout(paragraphs);
    }
    page->addWidget(heading_);

    // Holds three alternatives, the spinner, the list and the empty state; showTopicArea makes
    // exactly one of them visible.
    topicArea_ = new QWidget(content);
    auto* area = new QVBoxLayout(topicArea_);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    loadingArea_ = new QWidget(topicArea_);
    auto* loading = new QVBoxLayout(loadingArea_);
    loading->setContentsMargins(0, 40, 0, 0);
    loadingIndicator_ = new FeedbackSpinner(20, loadingArea_);
    loading->addWidget(loadingIndicator_, 0, Qt::AlignHCenter);
    area->addWidget(loadingArea_);
    list_ = new QWidget(topicArea_);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 8, 0, 0);
    listLayout_->setSpacing(8);
    area->addWidget(list_);
    emptyState_ = new QWidget(topicArea_);
    auto* empty = new QVBoxLayout(emptyState_);
    empty->setContentsMargins(0, 40, 0, 0);
    empty->setSpacing(8);
    empty->addWidget(new FeedbackSymbolView("tray", 32, feedbackstyle::secondary, emptyState_), 0, Qt::AlignHCenter);
    emptyText_ =
        new FeedbackLabel(q(texts.noTopicsFound), feedbackstyle::headline(), feedbackstyle::secondary, emptyState_);
    emptyText_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emptyText_->setKeepsDrawing(true);
    empty->addWidget(emptyText_);
    area->addWidget(emptyState_);
    page->addWidget(topicArea_);
    page->addStretch(1);
    scroll_->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on; the glow shows through
    column->addWidget(scroll_, 1);

    // Made after the glow, the bar and the page, since Qt stacks a later child over its earlier
    // siblings. The callback takes the same way out as the cards' own close actions, so the row
    // and overlayMode_ are restored in either case.
    overlay_ = makeFeedbackOverlay(this, bottomInset_, [this] { closeOverlay(); });
    showTopicArea();
}

// The sinks capture this, so their subscriptions are held as members of the view. Values equal to
// the stored ones are dropped: a change elsewhere in the manager's state does not run through the
// rows again.
void FeedbackView::subscribe() {
    auto manager = FeedbackManager::shared();
    topicsSubscription_ = manager->state.publisher().sink([this](const FeedbackState& state) {
        if (state.topics != topics_) setTopics(state.topics);
    });
    loadingSubscription_ = manager->isLoading.publisher().sink([this](bool loading) {
        if (loading != loading_) setLoading(loading);
    });
}

void FeedbackView::setColors(std::vector<QColor> colors) {
    colors_ = std::move(colors);
    headingTitle_->setColors(colors_);
    glow_->setColors(colors_);
    update();
}

// Also runs while the view is hidden: the rows are renewed then, but updatePolling returns at once
// and showEvent makes up for it.
void FeedbackView::setTopics(std::vector<FeedbackTopic> topics) {
    topics_ = std::move(topics);
    showTopicArea();
    updatePolling();
}

void FeedbackView::setLoading(bool loading) {
    loading_ = loading;
    showTopicArea();
}

void FeedbackView::setSelectedFilter(FeedbackFilter filter) {
    // Done before the early return so that a call from code moves the check mark as a click would;
    // the exclusive group unchecks the other button.
    if (auto* button = filterGroup_->button(static_cast<int>(filter))) button->setChecked(true);
    if (filter == filter_) return;
    filter_ = filter;
    showTopicArea();
}

QAbstractButton* FeedbackView::filterButton(FeedbackFilter filter) const {
    return filterGroup_->button(static_cast<int>(filter));
}

void FeedbackView::showTopicArea() {
    // Without a service nothing can be listed or sent: the page says so in place of the topics, with no
    // Submit that would only fail after the report was written.
    const bool service = FeedbackManager::shared()->hasService();
    const auto& texts = FeedbackTexts::shared();
    emptyText_->setText(q(service ? texts.noTopicsFound : texts.notSetUp));
    submit_->setVisible(service);
    const auto shown = shownTopics();
    // Tests all topics, not the filtered ones. A refresh or a poll with topics already loaded
    // leaves the list in place, and a filter without matches shows the empty text instead of the
    // spinner.
    const bool loadingFirst = loading_ && topics_.empty();
    loadingArea_->setVisible(loadingFirst);
    list_->setVisible(!loadingFirst && !shown.empty());
    emptyState_->setVisible(!loadingFirst && shown.empty());

    // Rows are kept by topic: a topic that stays keeps its row (renewed in place), a new one fades in, one that
    // left the list is taken out.
    const bool animate = filled_;
    filled_ = true;
    std::map<std::string, QPointer<FeedbackTopicRow>> kept;
    std::vector<std::string> order;
    for (const auto& topic : shown) {
        auto found = rows_.find(topic.id);
        FeedbackTopicRow* row = nullptr;
        if (found != rows_.end() && found->second) {
            row = found->second;
            row->setTopic(topic);
            // Taking reused rows out of the old map leaves in it just the rows whose topics are no
            // longer shown, which the loop further down deletes.
            rows_.erase(found);
        } else {
            const std::string id = topic.id;
            // The callbacks keep the id, not the topic: the click looks it up in topics_ and so
            // opens the newest copy, and does nothing if the topic has gone.
            row = new FeedbackTopicRow(
                topic, [this, id] {
                    for (const auto& t : topics_)
                        if (t.id == id) return openDetail(t);
                },
                [this, id](bool over) {
                    if (over) {
                        hoveredTopicId_ = id;
                        // The row under the pointer grows a little: it is drawn above its neighbours.
                        if (auto found = rows_.find(id); found != rows_.end() && found->second) found->second->raise();
                    } else if (hoveredTopicId_ == id) {
                        // Cleared only by the row that set it. If the pointer enters the next row
                        // before the old one reports its leave, the newer id survives.
                        hoveredTopicId_.reset();
                    }
                },
                list_);
            if (animate) {
                platform::ViewFade::set(row, 0);
                platform::ViewFade::fade(row, 1, listSpring);
            }
        }
        kept[topic.id] = row;
        order.push_back(topic.id);
    }
    // deleteLater waits for the event loop, so a row whose own handler led to this call stays
    // valid until that handler returns.
    for (auto& [id, row] : rows_)
        if (row) row->deleteLater();
    rows_ = std::move(kept);
    // The layout is touched only when the sequence of ids changes; new counts or statuses alone
    // leave it as it is. Each row is moved to its index in turn, which pushes rows awaiting
    // deletion behind the current ones until they are gone.
    if (order != rowOrder_) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            FeedbackTopicRow* row = rows_[order[i]];
            listLayout_->removeWidget(row);
            listLayout_->insertWidget(static_cast<int>(i), row);
        }
        rowOrder_ = std::move(order);
    }
    // The row whose card is open stays invisible until the card has gone back into it.
    if (const FeedbackTopic* open = overlayMode_.detail()) {
        // The open topic may have no row here, for example when its status has changed and the
        // filter no longer lists it.
        if (auto found = rows_.find(open->id); found != rows_.end() && found->second)
            platform::ViewFade::set(found->second, 0);
    }
    // Tab goes through the rows in their order.
    QWidget* previous = submit_;
    // setTabOrder links one pair at a time, so the chain is built from neighbours: with rows A and
    // B it links Submit to A, then A to B.
    for (const auto& id : rowOrder_) {
        if (FeedbackTopicRow* row = rows_[id]) {
            setTabOrder(previous, row);
            previous = row;
        }
    }
}

std::vector<FeedbackTopicRow*> FeedbackView::rows() const {
    std::vector<FeedbackTopicRow*> result;
    for (const auto& id : rowOrder_)
        if (auto found = rows_.find(id); found != rows_.end() && found->second) result.push_back(found->second);
    return result;
}

// Gives the row's place in the view's coordinates, where the card grows from or shrinks to. The
// result is empty if the row is missing, hidden or scrolled wholly out of the view; a row partly
// in view gives its full, unclipped frame.
QRect FeedbackView::rowFrame(const std::string& topicId) const {
    auto found = rows_.find(topicId);
    if (found == rows_.end() || !found->second || !found->second->isVisible()) return {};
    FeedbackTopicRow* row = found->second;
    const QRect frame(row->mapTo(const_cast<FeedbackView*>(this), QPoint(0, 0)), row->size());
    return frame.intersects(rect()) ? frame : QRect();
}

void FeedbackView::openDetail(const FeedbackTopic& topic) {
    // One card at a time: a click on a row while a card or the form is open changes nothing.
    if (!overlayMode_.isNone()) return;
    // Set before the row is made invisible, so that a topics update while the card is open finds
    // the mode and keeps the row invisible.
    overlayMode_.value = topic;
    const QRect from = rowFrame(topic.id);
    if (auto found = rows_.find(topic.id); found != rows_.end() && found->second) {
        found->second->raise();
        platform::ViewFade::set(found->second, 0);
    }
    overlay_->present(new FeedbackTopicDetailView(topic, [this] { closeOverlay(); }), from);
}

void FeedbackView::openCreate() {
    // Unlike openDetail this may replace an open card, whose row must then come back. The pointer
    // leads into overlayMode_ and is dead once the mode is assigned below, so the row is dealt
    // with first.
    const FeedbackTopic* detail = overlayMode_.detail();
    if (detail) {
        if (auto found = rows_.find(detail->id); found != rows_.end() && found->second)
            platform::ViewFade::fade(found->second, 1, listSpring);
    }
    overlayMode_.value = OverlayMode::Create{};
    // The form's callbacks close only the form they belong to: once it has gone (closed, or replaced by another
    // card), a late success of its report leaves whatever is shown then alone.
    auto shown = std::make_shared<QPointer<CreateFeedbackView>>();
    // The form needs its callbacks before it exists, so they share a pointer that is filled in
    // after construction. It turns null when the form is destroyed, and the first test then ends
    // the call.
    auto closeThisForm = [this, shown] {
        if (*shown && overlay_->content() == shown->data() && overlayMode_.isCreate()) closeOverlay();
    };
    auto* form = new CreateFeedbackView(closeThisForm, closeThisForm);
    *shown = form;
    overlay_->present(form);
}

void FeedbackView::closeOverlay() {
    // Makes a second call harmless, as the overlay and the card can both ask to close.
    if (overlayMode_.isNone()) return;
    QRect to;
    if (const FeedbackTopic* detail = overlayMode_.detail()) {
        // Read before the mode is reset, because detail points into it. For the form, or a topic
        // whose row is out of view, the target stays empty.
        to = rowFrame(detail->id);
        if (auto found = rows_.find(detail->id); found != rows_.end() && found->second)
            platform::ViewFade::fade(found->second, 1, platform::ViewAnimation::springAnimation(0.35, 0.85, 0));
    }
    overlayMode_.value = OverlayMode::None{};
    overlay_->dismiss(to);
}

// Checks the address again, as the settings may have changed since the button was built. Query
// items already in the address are kept and the three new ones follow them: lang=en becomes
// lang=en&utm_source=app and so on. Without an openURL function nothing happens.
void FeedbackView::openCommunity() {
    const auto& settings = FeedbackScreenSettings::shared();
    QUrl address(q(settings.communityAddress));
    if (!address.isValid() || (address.scheme() != "https" && address.scheme() != "http")) return;
    QUrlQuery query(address);
    query.addQueryItem("utm_source", "app");
    query.addQueryItem("utm_medium", "in_app");
    query.addQueryItem("utm_campaign", "feedback");
    address.setQuery(query);
    if (settings.openURL) settings.openURL(address);
}

void FeedbackView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FeedbackManager::shared()->fetchTopics(std::nullopt);
    // Topics that arrived while the view was hidden could not start the polling, so a pending one
    // among them is picked up here.
    updatePolling();
}

void FeedbackView::hideEvent(QHideEvent* event) {
    stopPolling();
    QWidget::hideEvent(event);
}

// Brings the polling in line with topics_ and may be called at any time; it starts the loop only
// for a visible view with a pending topic.
void FeedbackView::updatePolling() {
    if (!isVisible()) return;
    if (!anyPending(topics_)) {
        stopPolling();
        return;
    }
    // Without this return, each topics update would restart the timer and push the next poll back.
    if (pollActive_) return;
    pollActive_ = true;
    schedulePoll();
}

// Starting a running QTimer restarts it, so there is at most one poll waiting.
void FeedbackView::schedulePoll() { pollTimer_.start(); }

// Stopping the timer is not enough: during a fetch it is idle already, and the cleared flag is
// what keeps the fetch's callback from scheduling another round.
void FeedbackView::stopPolling() {
    pollActive_ = false;
    pollTimer_.stop();
}

}  // namespace brenlow
