/*
 * Runs closures as procedures, chains procedures into a serial group, and moves work or finish
 * reports onto the main queue. What these pieces share is finish(): a body may return long before
 * its procedure ends, and whoever follows is driven by the finish observers. A group starts one
 * child, waits for that child's observer and then starts the next. Closures that outlive the call
 * hold the procedure strongly while main queue work is pending, and the group weakly.
 */
#include "Korvel/Procedures/AsyncProcedure.hpp"

#include <cmath>
#include <sstream>

#include "BrenlowFoundation/FileSystem/DoubleDescription.hpp"
#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/DispatchQueue.hpp"

namespace korvel {

namespace AppLogger = brenlow::AppLogger;

std::atomic<double> AsyncProcedure::blockTimeout{3.0};

// The timeout has to be added before the procedure starts, because start() schedules just the
// timeouts it finds then. The limit is read once here, so a later change of blockTimeout affects
// procedures made afterwards.
std::shared_ptr<AsyncProcedure> AsyncProcedure::make(SelfBlock block, bool watchTimeout,
                                                     std::shared_ptr<platform::Clock> clock) {
    auto procedure = std::make_shared<AsyncProcedure>(std::move(block));
    if (watchTimeout) procedure->addTimeout(blockTimeout.load(), std::move(clock));
    return procedure;
}

std::shared_ptr<AsyncProcedure> AsyncProcedure::make(VoidBlock block) {
    return std::make_shared<AsyncProcedure>(std::move(block));
}

std::string AsyncProcedure::timeoutWarning(double seconds) {
    std::string number = brenlow::doubleDescription(seconds);
    // A whole number gets a decimal part, so "3" reads "3.0", while "2.5" or "1e+20" stays as it
    // is.
    if (number.find_first_of(".eE") == std::string::npos) number += ".0";
    return "Block not finished after " + number +
           " seconds. This is likely a mistake, check that this block calls .finish() on all code paths.";
}

void AsyncProcedure::execute() {
    if (auto* self = std::get_if<SelfBlock>(&storage_)) {
        (*self)(*this);
        return;
    }
    // Returning is the finish for this kind of block, and an exception becomes the finish error
    // instead of leaving the worker thread.
    try {
        std::get<VoidBlock>(storage_)();
        finish();
    } catch (...) {
        finish(std::current_exception());
    }
}

void AsyncProcedure::procedureDidCancel(std::exception_ptr error) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const ProcedureTimeoutError& timeout) {
        // The error carries the limit unchanged, so exact comparison of the doubles works. A
        // timeout added with another limit, say 10 against a blockTimeout of 3, cancels without
        // this warning.
        if (timeout.seconds() == blockTimeout.load()) AppLogger::warning(timeoutWarning(timeout.seconds()));
    } catch (...) {
    }
}

// Starts the next child or, past the last one, finishes the group. With three children where the
// first fails with E, the group is cancelled with E, which cancels the other two; each is still
// started, ends without running its body, and the group then finishes with E.
void SerialGroup::runNext() {
    std::shared_ptr<Procedure> child;
    {
        std::lock_guard lock(groupMutex_);
        if (next_ >= children_.size()) {
            child = nullptr;
        } else {
            // next_ moves on before the child starts, so procedureDidCancel reaches just the
            // children after this one.
            child = children_[next_++];
        }
    }
    if (!child) {
        finish(firstError_);
        return;
    }
    if (isCancelled()) child->cancel(error());
    // The group owns its children, so a strong reference in a child's observer would form a cycle.
    std::weak_ptr<Procedure> weakGroup = weak_from_this();
    child->addDidFinishObserver([weakGroup](Procedure& finished, std::exception_ptr childError) {
        auto group = std::static_pointer_cast<SerialGroup>(weakGroup.lock());
        if (!group) return;
        if (childError || finished.isCancelled()) {
            {
                std::lock_guard lock(group->groupMutex_);
                if (!group->firstError_) group->firstError_ = childError ? childError : finished.error();
            }
            // Called after groupMutex_ is released, because procedureDidCancel locks it again on
            // this same thread.
            group->cancel(childError ? childError : finished.error());
        }
        group->runNext();
    });
    child->start();
}

void SerialGroup::procedureDidCancel(std::exception_ptr error) {
    std::vector<std::shared_ptr<Procedure>> rest;
    {
        std::lock_guard lock(groupMutex_);
        rest.assign(children_.begin() + static_cast<long>(next_), children_.end());
    }
    for (auto& child : rest) child->cancel(error);
}

std::shared_ptr<SerialGroup> serialGroup(std::vector<std::shared_ptr<Procedure>> children) {
    return std::make_shared<SerialGroup>(std::move(children));
}

// With one slot procedures run one after another, but one still waiting for a dependency is passed
// by a later one that is ready.
std::unique_ptr<ProcedureQueue> serialProcedureQueue() { return std::make_unique<ProcedureQueue>(1); }

std::shared_ptr<BlockProcedure> mainQueueBarrier() {
    return std::make_shared<BlockProcedure>([](BlockProcedure& self) {
        // start() already ends a procedure cancelled earlier; this catches a cancellation that
        // arrives between that check and the body.
        if (self.isCancelled()) {
            self.finish();
            return;
        }
        auto keep = std::static_pointer_cast<BlockProcedure>(self.shared_from_this());
        platform::DispatchQueue::main().async([keep] { keep->finish(); });
    });
}

std::shared_ptr<BlockProcedure> mainQueueBlock(std::function<void()> work) {
    return std::make_shared<BlockProcedure>([work](BlockProcedure& self) {
        auto keep = std::static_pointer_cast<BlockProcedure>(self.shared_from_this());
        platform::DispatchQueue::main().async([keep, work] {
            work();
            keep->finish();
        });
    });
}

void addMainQueueFinishObserver(Procedure& procedure, std::function<void(Procedure&, std::exception_ptr)> handler) {
    procedure.addDidFinishObserver([handler](Procedure& finished, std::exception_ptr error) {
        // The observer receives a bare reference, so the queued call needs its own ownership to
        // keep the procedure alive until the handler runs.
        auto keep = finished.shared_from_this();
        platform::DispatchQueue::main().async([keep, handler, error] { handler(*keep, error); });
    });
}

void addErrorPrinterObserver(Procedure& procedure) {
    addMainQueueFinishObserver(procedure, [](Procedure&, std::exception_ptr error) {
        if (!error) return;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            AppLogger::logError(e, AppLogger::Location("MainQueueFinishObserver", "ErrorPrinterObserver()", 0));
        } catch (...) {
        }
    });
}

}  // namespace korvel
