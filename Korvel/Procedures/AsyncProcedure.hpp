#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Korvel/Procedures/Procedure.hpp"

namespace korvel {

/// A procedure that runs a caller's block: `asSelf` blocks receive the procedure and must finish it on every
/// path; `asVoid` blocks finish it by returning (or with what they throw). With the watch, a block still
/// running after `blockTimeout` seconds is cancelled and warned about once.
class AsyncProcedure final : public Procedure {
public:
    using SelfBlock = std::function<void(AsyncProcedure&)>;
    using VoidBlock = std::function<void()>;

    static std::atomic<double> blockTimeout;  // seconds; 3.0 at start

    static std::shared_ptr<AsyncProcedure> make(SelfBlock block, bool watchTimeout,
                                                std::shared_ptr<platform::Clock> clock = nullptr);
    static std::shared_ptr<AsyncProcedure> make(VoidBlock block);

    explicit AsyncProcedure(std::variant<SelfBlock, VoidBlock> storage) : storage_(std::move(storage)) {}
    /// The warning written for a timed-out block.
    static std::string timeoutWarning(double seconds);

protected:
    void execute() override;
    void procedureDidCancel(std::exception_ptr error) override;

private:
    std::variant<SelfBlock, VoidBlock> storage_;
};

/// The outcome of a finished procedure with an output.
template <class T>
struct ProcedureResultWrapper {
    enum class Kind { succeeded, failed, cancelled };
    Kind kind;
    std::optional<T> value;
    std::exception_ptr error;

    /// cancelled wins over an error; then the error; then the value; else "Unknown error".
    static ProcedureResultWrapper from(const OutputProcedure<T>& procedure) {
        if (procedure.isCancelled()) return {Kind::cancelled, std::nullopt, procedure.error()};
        if (auto error = procedure.error()) return {Kind::failed, std::nullopt, error};
        const auto output = procedure.output();
        if (const T* v = output.value()) return {Kind::succeeded, *v, nullptr};
        if (auto failure = output.failure()) return {Kind::failed, std::nullopt, failure};
        return {Kind::failed, std::nullopt, std::make_exception_ptr(std::runtime_error("Unknown error"))};
    }
    bool isSucceeded() const { return kind == Kind::succeeded; }
    void handle(const std::function<void(const T&)>& success, const std::function<void(std::exception_ptr)>& failure,
                const std::function<void()>& cancellation) const {
        switch (kind) {
            case Kind::succeeded: if (success) success(*value); break;
            case Kind::failed: if (failure) failure(error); break;
            case Kind::cancelled: if (cancellation) cancellation(); break;
        }
    }
};

/// A follow-up that runs after `source` and always finishes: with the handler's error (or none) when the source
/// produced a value; with the source's error when it failed; with its cancellation (ProcedureCancelledError
/// when it carried none) when it was cancelled or is gone; with "Unknown error" when it ended without a value.
template <class T>
std::shared_ptr<BlockProcedure> thenProcedure(const std::shared_ptr<OutputProcedure<T>>& source,
                                              std::function<void(const T&)> handler) {
    std::weak_ptr<OutputProcedure<T>> weak = source;
    auto follow = std::make_shared<BlockProcedure>([weak, handler](BlockProcedure& self) {
        auto procedure = weak.lock();
        if (!procedure) {
            self.finish(std::make_exception_ptr(ProcedureCancelledError()));
            return;
        }
        const auto result = ProcedureResultWrapper<T>::from(*procedure);
        switch (result.kind) {
            case ProcedureResultWrapper<T>::Kind::succeeded:
                try {
                    handler(*result.value);
                    self.finish();
                } catch (...) {
                    self.finish(std::current_exception());
                }
                return;
            case ProcedureResultWrapper<T>::Kind::cancelled:
                self.finish(result.error ? result.error : std::make_exception_ptr(ProcedureCancelledError()));
                return;
            case ProcedureResultWrapper<T>::Kind::failed:
                self.finish(result.error);
                return;
        }
    });
    follow->addDependency(source);
    return follow;
}

/// Children run one at a time in order; a child that is cancelled or ends with an error cancels the group and
/// the children after it. The group finishes when the last child has (with the first error).
class SerialGroup final : public Procedure {
public:
    explicit SerialGroup(std::vector<std::shared_ptr<Procedure>> children) : children_(std::move(children)) {}
    const std::vector<std::shared_ptr<Procedure>>& children() const { return children_; }

protected:
    void execute() override { runNext(); }
    void procedureDidCancel(std::exception_ptr error) override;

private:
    void runNext();
    std::vector<std::shared_ptr<Procedure>> children_;
    std::size_t next_ = 0;
    std::exception_ptr firstError_;
    std::mutex groupMutex_;
};

std::shared_ptr<SerialGroup> serialGroup(std::vector<std::shared_ptr<Procedure>> children);
std::unique_ptr<ProcedureQueue> serialProcedureQueue();
/// Finishes on the main queue (at once when already cancelled).
std::shared_ptr<BlockProcedure> mainQueueBarrier();
/// Runs `work` on the main queue, then finishes.
std::shared_ptr<BlockProcedure> mainQueueBlock(std::function<void()> work);
/// Calls `handler` on the main queue (asynchronously) with the procedure and its error when it finishes.
void addMainQueueFinishObserver(Procedure& procedure, std::function<void(Procedure&, std::exception_ptr)> handler);
/// Logs a finish error (nothing for a finish without one).
void addErrorPrinterObserver(Procedure& procedure);

}  // namespace korvel
