#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "KorvelFoundation/Stats/DaemonService.hpp"
#include "KorvelFoundation/Stats/StatisticUpdateFrequency.hpp"
#include "KorvelFoundation/Stats/StatsUpdateBatch.hpp"
#include "KorvelFoundation/Stats/WidgetStatistic.hpp"
#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Tasks/AsyncStream.hpp"

namespace korvel {

/// What a page asks of the live figures: statistics, services, and how often.
struct LiveStatisticsRequest {
    std::set<WidgetStatistic> statistics;
    std::set<DaemonService> services;
    StatisticUpdateFrequency frequency = StatisticUpdateFrequency::fast;

    friend bool operator==(const LiveStatisticsRequest&, const LiveStatisticsRequest&) = default;
};

/// The process's one subscription to the daemon's live figures. Pages attach with what they ask for; the daemon
/// is asked for the union of what the attached pages ask, at the most frequent of their rates, over one stream
/// (heard on the statistics client's own thread, with no reader thread of its own), and every batch is handed to the attached pages on the GUI thread: a page asking a slower
/// rate than the union's hears a batch once its own interval of engine ticks has passed (the first batch after
/// it attached at once). A change of the union (pages attaching and leaving in one turn count as one) reopens
/// the stream; when the last page leaves it is closed. Pages keep no thread of their own. GUI thread only.
///
/// A reopened stream's first batch takes the daemon a reading of the new request (50-70 ms, longer for a request
/// that needs new collectors), so the stream it replaces is kept until then (the last that delivered, else the
/// first one still waiting): its batches, the one on its way included, still go to the pages whose requests it
/// covers (a page that asked for more waits for the new stream). It is closed at the new stream's first batch,
/// or once it has delivered `replacedStreamBatchLimit` batches while the new one sent none (a request the
/// daemon has nothing for). That first batch, a reading out of the ticks' turn, goes to the pages that have heard
/// nothing yet or asked for more than the old stream carried; the others hear the new stream's next tick.
class LiveStatistics : public std::enable_shared_from_this<LiveStatistics> {
public:
    using Stream = platform::AsyncStream<StatsUpdateBatch>;
    /// Opens the daemon stream of a request without waiting for it (the program: the shared statistics client);
    /// may throw.
    using Open = std::function<Stream(const LiveStatisticsRequest&)>;
    /// Runs a closure on the GUI thread; may be called from any thread.
    using Post = std::function<void(std::function<void()>)>;
    using Receive = std::function<void(const StatsUpdateBatch&)>;
    /// How a page attaches (the program: `shared().attach`); tests hand their own.
    using Attach = std::function<platform::AnyCancellable(LiveStatisticsRequest, Receive)>;

    /// The process's subscription over the shared statistics client and the main queue.
    static LiveStatistics& shared();
    /// Attaches to `shared()`.
    static Attach sharedAttach();

    static std::shared_ptr<LiveStatistics> make(Open open, Post post);
    ~LiveStatistics();

    /// Hands every later batch to `receive` on the GUI thread until the returned cancellable is cancelled or
    /// dropped. After `close` nothing is attached.
    platform::AnyCancellable attach(LiveStatisticsRequest request, Receive receive);
    /// Asks for `request` with no page to hear it yet, opening the stream now rather than on the next turn: the
    /// daemon's first reading runs while the window is made, and the pages that then ask for what it covers find
    /// the stream open. Held until the returned cancellable is cancelled or dropped.
    platform::AnyCancellable attachAhead(LiveStatisticsRequest request);
    /// Asks the daemon now for what the attached pages ask, rather than on the next turn, where a change of the
    /// union otherwise waits for the rest of its turn's: for attachments made where the next turn is taken by other
    /// work (a page's build), whose first batch should not wait behind it.
    void askNow();
    /// What the daemon is asked for now; none while no stream is open.
    const std::optional<LiveStatisticsRequest>& asked() const { return asked_; }
    /// Ends the stream for good: at the end of the program. No batch is handed to a page after it.
    void close();

    /// The union of `requests`: every statistic and service, at the most frequent rate; none for no request.
    static std::optional<LiveStatisticsRequest> merged(const std::vector<LiveStatisticsRequest>& requests);
    /// Whether a stream opened for `asked` carries everything `request` asks for (at whatever rate).
    static bool covers(const LiveStatisticsRequest& asked, const LiveStatisticsRequest& request);

    static constexpr int replacedStreamBatchLimit = 2;

private:
    struct Listener {
        std::uint64_t id = 0;
        LiveStatisticsRequest request;
        Receive receive;
        std::int64_t ticksSinceDelivery = 0;
        bool heardNothing = true;
    };

    LiveStatistics(Open open, Post post);
    void detach(std::uint64_t id);
    void scheduleReconcile();
    void reconcile();
    void stopStream();
    void deliver(std::uint64_t generation, const StatsUpdateBatch& batch);
    void deliverReplaced(const StatsUpdateBatch& batch);
    /// Hands `batch` to the pages due: only those whose requests `onlyCovered` carries, when given; none that has
    /// heard a batch and whose request `servedBefore` carries, when given.
    void hand(const StatsUpdateBatch& batch, StatisticUpdateFrequency frequency,
              const std::optional<LiveStatisticsRequest>& onlyCovered,
              const std::optional<LiveStatisticsRequest>& servedBefore);

    /// A stream that was asked for, with what it carries and whether any batch of it came yet.
    struct Opened {
        Stream stream;
        LiveStatisticsRequest request;
        std::uint64_t generation = 0;
        bool delivered = false;
        int batchesSinceReplaced = 0;
    };

    Open open_;
    Post post_;
    std::vector<Listener> listeners_;
    std::optional<LiveStatisticsRequest> asked_;
    std::uint64_t nextID_ = 1;
    std::uint64_t generation_ = 0;
    bool reconcileScheduled_ = false;
    bool closed_ = false;
    std::optional<Opened> stream_;
    /// The last stream that delivered, kept while the current one has not.
    std::optional<Opened> replaced_;
};

}  // namespace korvel
