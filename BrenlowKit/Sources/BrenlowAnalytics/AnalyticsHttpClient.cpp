/*
 * Queues analytics records in memory and posts them as JSON batches, one at a time. A public call
 * first asks allowed(), then enqueue() notes the use, stamps the record and flushes once the queue
 * is long enough; a timer and the application's quit signal flush too. flush() moves the queue
 * into inFlight_, and finished() either puts that batch back for another try or lets it go. While
 * inFlight_ is set, new records only gather in the queue.
 */
#include "BrenlowAnalytics/AnalyticsHttpClient.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include "Platform/Network/HttpTransport.hpp"

namespace brenlow {

namespace {

long long millisecondsSinceEpoch(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

nlohmann::json toJson(const AnalyticsProperties& properties) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : properties) object[key] = value;
    return object;
}

}  // namespace

AnalyticsHttpClient::AnalyticsHttpClient(AnalyticsClientConfiguration configuration)
    : AnalyticsHttpClient(std::move(configuration), Dependencies{}) {}

// A disabled client returns before context_ and timer_ exist, so nothing periodic runs. The quit
// hook is made only if the QCoreApplication already exists at construction.
AnalyticsHttpClient::AnalyticsHttpClient(AnalyticsClientConfiguration configuration, Dependencies dependencies)
    : configuration_(std::move(configuration)), dependencies_(std::move(dependencies)) {
    if (!dependencies_.now) dependencies_.now = [] { return std::chrono::system_clock::now(); };
    enabled_ = isEnabled(configuration_);
    if (!enabled_) return;
    // Receiver of the connections below and the lifetime mark for pending answers: destroying it
    // with the client cuts the connections and expires the weak pointer flush() hands out.
    context_ = std::make_shared<QObject>();
    timer_ = new QTimer(context_.get());
    timer_->setInterval(static_cast<int>(configuration_.flushInterval.count()));
    QObject::connect(timer_, &QTimer::timeout, context_.get(), [this] { flush(); });
    timer_->start();
    if (configuration_.flushEventsOnClose && QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, context_.get(),
                         [this] { flushAndWait(std::chrono::milliseconds(2000)); });
}

AnalyticsHttpClient::~AnalyticsHttpClient() = default;

// Strict parsing rejects malformed text instead of repairing it. QUrl gives the scheme in lower
// case and an IPv6 host without brackets, so the plain comparisons suffice.
bool AnalyticsHttpClient::isAcceptableAddress(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    if (parsed.scheme() == "https") return true;
    const QString host = parsed.host();
    return parsed.scheme() == "http" && (host == "127.0.0.1" || host == "::1" || host == "localhost");
}

bool AnalyticsHttpClient::isEnabled(const AnalyticsClientConfiguration& configuration) {
    return !configuration.apiKey.empty() && !configuration.optOut && isAcceptableAddress(configuration.serverUrl);
}

// Asked at the start of each operation that queues or sends, and not a mere query: a refusal
// empties the queue. The user id and a batch already under way are left as they are.
bool AnalyticsHttpClient::allowed() {
    if (!enabled_) return false;
    if (configuration_.sharingAllowed && !configuration_.sharingAllowed()) {
        // Turned off: what waits is dropped, and the next use starts a new period.
        queue_.clear();
        sessionId_.reset();
        return false;
    }
    return true;
}

// The period and user are those in force when the record is queued, not when it is sent, so a
// later setUserId() does not change waiting records.
nlohmann::json AnalyticsHttpClient::stamped(nlohmann::json record, std::chrono::system_clock::time_point time) const {
    record["time"] = millisecondsSinceEpoch(time);
    if (sessionId_) record["session_id"] = *sessionId_;
    if (userId_) record["user_id"] = *userId_;
    return record;
}

// Continues the current usage period or opens a new one. With the default 300000 ms, a use 299999
// ms after the last one continues it, while one at exactly 300000 ms queues session_end and then
// session_start.
void AnalyticsHttpClient::noteUse(std::chrono::system_clock::time_point now) {
    if (!configuration_.trackSessions) return;
    if (sessionId_ && now - lastUse_ < configuration_.minTimeBetweenSessions) {
        lastUse_ = now;
        return;
    }
    // Queued before sessionId_ changes so that it carries the old period's id, and timed at the
    // last use rather than at the end of the gap.
    if (sessionId_) queue_.push_back(stamped({{"type", "event"}, {"event_type", "session_end"}}, lastUse_));
    // The start time in milliseconds doubles as the period's id.
    sessionId_ = millisecondsSinceEpoch(now);
    lastUse_ = now;
    queue_.push_back(stamped({{"type", "event"}, {"event_type", "session_start"}}, now));
}

void AnalyticsHttpClient::enqueue(nlohmann::json record) {
    const auto now = dependencies_.now();
    // Must come before the record is stamped: it may open a new period, whose session_start then
    // precedes the record and whose id the record carries.
    noteUse(now);
    queue_.push_back(stamped(std::move(record), now));
    if (static_cast<int>(queue_.size()) >= configuration_.flushQueueSize) flush();
}

void AnalyticsHttpClient::identify(const std::optional<AnalyticsProperties>& userProperties) {
    if (!allowed()) return;
    nlohmann::json record{{"type", "identify"}};
    if (userProperties) record["user_properties"] = toJson(*userProperties);
    enqueue(std::move(record));
}

void AnalyticsHttpClient::setUserId(const std::string& userId) {
    if (!allowed()) return;
    userId_ = userId;
}

void AnalyticsHttpClient::track(const AnalyticsClientEvent& event) {
    if (!allowed()) return;
    nlohmann::json record{{"type", "event"}, {"event_type", event.eventType}};
    if (event.eventProperties) record["event_properties"] = toJson(*event.eventProperties);
    enqueue(std::move(record));
}

void AnalyticsHttpClient::flush() {
    if (!allowed() || inFlight_ || queue_.empty()) return;
    inFlight_ = std::move(queue_);
    // A moved-from deque has no guaranteed content, so it is emptied explicitly.
    queue_.clear();
    nlohmann::json body{{"api_key", configuration_.apiKey},
                        {"sent_at", millisecondsSinceEpoch(dependencies_.now())},
                        {"events", nlohmann::json::array()}};
    for (const auto& record : *inFlight_) body["events"].push_back(record);

    platform::HttpRequest request;
    request.url = configuration_.serverUrl;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body.dump();
    request.timeout = std::chrono::milliseconds(30000);
    // The answer may come after this client is gone; it is then dropped.
    platform::HttpTransport::shared()->send(
        std::move(request), [this, alive = std::weak_ptr<QObject>(context_)](
                                std::optional<platform::HttpResponse> response, std::exception_ptr) {
            // Tested before any member is touched, since `this` may dangle by then.
            if (alive.expired()) return;
            const bool answered = response && response->status;
            finished(answered ? *response->status : 0, !answered);
        });
}

// Settles the batch under way. Status 0 stands for no answer.
void AnalyticsHttpClient::finished(int httpStatus, bool networkError) {
    if (!inFlight_) return;
    auto batch = std::move(*inFlight_);
    inFlight_.reset();
    // Wakes a waiting flushAndWait(), whose loop returns only after this function has finished.
    if (batchDone_) batchDone_();
    const bool transient = networkError || httpStatus == 429 || httpStatus >= 500;
    // With the default of 6, a batch is put back after failures one to six and dropped at the
    // seventh. Nothing is sent from here; the next timer tick or a full queue does that, together
    // with newer records.
    if (transient && retries_ < configuration_.flushMaxRetries) {
        ++retries_;
        // The batch goes back before what was queued meanwhile, so the order of events holds.
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) queue_.push_front(std::move(*it));
        return;
    }
    // Taken, refused for good (another 4xx) or out of retries: the batch is done with.
    retries_ = 0;
    // Records that reached the limit during the upload could not be sent then, so a full queue
    // goes out now.
    if (static_cast<int>(queue_.size()) >= configuration_.flushQueueSize) flush();
}

void AnalyticsHttpClient::flushAndWait(std::chrono::milliseconds limit) {
    if (!allowed()) return;
    if (sessionId_) {
        queue_.push_back(stamped({{"type", "event"}, {"event_type", "session_end"}}, lastUse_));
        sessionId_.reset();
    }
    // With a batch under way, that one is awaited and no second is started; with nothing under way
    // and nothing queued there is nothing to wait for.
    if (inFlight_ || queue_.empty()) {
        if (!inFlight_) return;
    } else {
        flush();
    }
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    batchDone_ = [&loop] { loop.quit(); };
    deadline.start(static_cast<int>(limit.count()));
    loop.exec();
    // The callback refers to the local loop, so it must not outlive this call; an answer after the
    // deadline then finds none.
    batchDone_ = nullptr;
}

}  // namespace brenlow
