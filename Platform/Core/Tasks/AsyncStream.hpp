#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace platform {

/// What happened to a value handed to a stream's continuation.
enum class YieldResult { enqueued, dropped, terminated };
/// Why a stream ended: its producer finished it, or its consumer stopped listening.
enum class StreamTermination { finished, cancelled };

/// How many values a stream keeps for a slow consumer: all of them, or the newest or the oldest `limit`.
struct BufferingPolicy {
    enum class Kind { unbounded, newest, oldest };
    Kind kind = Kind::unbounded;
    std::size_t limit = 0;

    static BufferingPolicy unbounded() { return {}; }
    static BufferingPolicy bufferingNewest(std::size_t limit) { return {Kind::newest, limit}; }
    static BufferingPolicy bufferingOldest(std::size_t limit) { return {Kind::oldest, limit}; }
};

/// A stream of values from a producer to one consumer.
///
/// - The producer holds the Continuation: yield() may be called from any thread; finish() ends the stream once
///   (later calls do nothing). When the last copy of the continuation goes away unfinished, the stream finishes.
/// - The consumer calls next() (or iterates values()), which waits for a value and gives none when the stream has
///   finished and every buffered value has been taken, or when the consumer's stop token asks to stop. Stopping,
///   cancel() and destroying the stream all end it as cancelled: buffered values are dropped and yield() reports
///   `terminated` from then on.
/// - Instead of reading, the consumer may hand the values to a function (forEach): it hears them on the producer's
///   thread as they are yielded, with no thread of the consumer's own waiting for them.
/// - The termination handler runs exactly once, on the thread that ends the stream, outside any lock.
template <class T>
class AsyncStream {
    struct State {
        std::mutex mutex;
        std::condition_variable_any changed;
        std::deque<T> buffer;
        BufferingPolicy policy;
        bool finished = false;    // no more values will come
        bool terminated = false;  // the termination handler is due or done
        StreamTermination reason = StreamTermination::finished;
        std::function<void(StreamTermination)> onTermination;
        std::shared_ptr<const std::function<void(T)>> receiver;  // set by forEach
        std::mutex delivery;  // keeps the values a receiver hears in order, the buffered ones first

        /// Marks the end; returns the handler to call (outside the lock), if it is due now.
        std::function<void(StreamTermination)> endLocked(StreamTermination why) {
            finished = true;
            if (why == StreamTermination::cancelled) buffer.clear();
            changed.notify_all();
            if (terminated) return nullptr;
            terminated = true;
            reason = why;
            return std::exchange(onTermination, nullptr);
        }
        void end(StreamTermination why) {
            std::function<void(StreamTermination)> handler;
            {
                std::lock_guard lock(mutex);
                handler = endLocked(why);
            }
            if (handler) handler(why);
        }
    };

    struct Producer {
        explicit Producer(std::shared_ptr<State> s) : state(std::move(s)) {}
        ~Producer() { state->end(StreamTermination::finished); }
        std::shared_ptr<State> state;
    };

public:
    class Continuation {
    public:
        YieldResult yield(T value) const {
            State& state = *producer_->state;
            std::unique_lock lock(state.mutex);
            if (state.finished) return YieldResult::terminated;
            if (state.receiver) {
                const auto receiver = state.receiver;
                lock.unlock();
                std::lock_guard delivering(state.delivery);
                (*receiver)(std::move(value));
                return YieldResult::enqueued;
            }
            const auto& policy = state.policy;
            if (policy.kind != BufferingPolicy::Kind::unbounded && state.buffer.size() >= policy.limit) {
                if (policy.kind == BufferingPolicy::Kind::oldest || policy.limit == 0) return YieldResult::dropped;
                state.buffer.pop_front();
                state.buffer.push_back(std::move(value));
                state.changed.notify_all();
                return YieldResult::dropped;
            }
            state.buffer.push_back(std::move(value));
            state.changed.notify_all();
            return YieldResult::enqueued;
        }
        void finish() const { producer_->state->end(StreamTermination::finished); }
        /// Sets the handler told when the stream ends; when it has already ended, the handler runs at once.
        void setOnTermination(std::function<void(StreamTermination)> handler) const {
            State& state = *producer_->state;
            StreamTermination reason;
            {
                std::lock_guard lock(state.mutex);
                if (!state.terminated) {
                    state.onTermination = std::move(handler);
                    return;
                }
                reason = state.reason;
            }
            if (handler) handler(reason);
        }

    private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<State> state) : producer_(std::make_shared<Producer>(std::move(state))) {}
        std::shared_ptr<Producer> producer_;
    };

    static std::pair<AsyncStream, Continuation> makeStream(BufferingPolicy policy = BufferingPolicy::unbounded()) {
        auto state = std::make_shared<State>();
        state->policy = policy;
        return {AsyncStream(state), Continuation(state)};
    }
    /// A stream whose producer is set up by `build` with the continuation (which it may keep and use later).
    explicit AsyncStream(const std::function<void(Continuation)>& build,
                         BufferingPolicy policy = BufferingPolicy::unbounded()) {
        auto [stream, continuation] = makeStream(policy);
        state_ = std::move(stream.state_);
        build(std::move(continuation));
    }

    AsyncStream(AsyncStream&&) noexcept = default;
    AsyncStream& operator=(AsyncStream&& other) noexcept {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~AsyncStream() { cancel(); }

    /// The next value; none once the stream has finished and is drained, or when `token` asks to stop (which
    /// ends the stream as cancelled).
    std::optional<T> next(std::stop_token token = {}) {
        if (!state_) return std::nullopt;
        std::unique_lock lock(state_->mutex);
        const bool ready = state_->changed.wait(lock, token, [&] { return !state_->buffer.empty() || state_->finished; });
        if (!ready) {
            auto handler = state_->endLocked(StreamTermination::cancelled);
            lock.unlock();
            if (handler) handler(StreamTermination::cancelled);
            return std::nullopt;
        }
        if (state_->buffer.empty()) return std::nullopt;
        T value = std::move(state_->buffer.front());
        state_->buffer.pop_front();
        return value;
    }

    /// Hands the values to `receive` instead of next(): those buffered now at once, on this thread, and every later
    /// one on the thread that yields it, as it is yielded (values yielded from several threads at once are heard
    /// one at a time). Until the stream is cancelled or destroyed; a value yielded while that happens may still be
    /// heard. `receive` must not block the producer for long. Call it once, and read no more with next().
    void forEach(std::function<void(T)> receive) {
        if (!state_ || !receive) return;
        std::lock_guard delivering(state_->delivery);
        auto receiver = std::make_shared<const std::function<void(T)>>(std::move(receive));
        std::deque<T> buffered;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver = receiver;
            buffered.swap(state_->buffer);
        }
        for (T& value : buffered) (*receiver)(std::move(value));
    }

    /// Stops listening: the stream ends as cancelled.
    void cancel() {
        if (state_) state_->end(StreamTermination::cancelled);
    }

    /// Range-for over the values until the stream ends or `token` asks to stop.
    class Range {
    public:
        class iterator {
        public:
            using value_type = T;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            explicit iterator(Range* range) : range_(range) { advance(); }
            T& operator*() { return *current_; }
            iterator& operator++() {
                advance();
                return *this;
            }
            void operator++(int) { advance(); }
            bool operator==(std::default_sentinel_t) const { return !current_; }

        private:
            void advance() { current_ = range_->stream_.next(range_->token_); }
            Range* range_ = nullptr;
            std::optional<T> current_;
        };
        iterator begin() { return iterator(this); }
        std::default_sentinel_t end() { return {}; }

    private:
        friend class AsyncStream;
        Range(AsyncStream& stream, std::stop_token token) : stream_(stream), token_(std::move(token)) {}
        AsyncStream& stream_;
        std::stop_token token_;
    };
    Range values(std::stop_token token = {}) { return Range(*this, std::move(token)); }

private:
    explicit AsyncStream(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace platform
