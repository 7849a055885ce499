#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Platform/UI/Animation/TimingFunction.hpp"

namespace platform {

/// The bookkeeping of one explicit transaction: how many of the animations added inside it still run, and the
/// completion to call when none does after the transaction has been committed.
class TransactionGroup {
public:
    void animationAdded() { ++pending_; }
    void animationStopped();
    void commit();
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

private:
    void fireIfDone();

    int pending_ = 0;
    bool committed_ = false;
    bool fired_ = false;
    std::function<void()> completion_;
};

/// Groups layer changes and animations, on the main thread, as a stack of nested transactions. Settings apply
/// to what happens inside the innermost open transaction:
/// - the duration and timing function of the animations added without their own (and of implicit ones);
/// - whether property changes are animated implicitly at all: only inside a transaction that allows implicit
///   animation and does not disable actions, and only for keys whose action the layer has not switched off;
/// - a completion that runs once, after the transaction has been committed and every animation added inside
///   it (nested transactions included) has finished or been removed; at once at commit when there is none.
/// Outside any transaction the defaults apply (0.25 s, no implicit animation, no completion).
class Transaction {
public:
    static void begin();
    static void commit();

    static double animationDuration();
    static void setAnimationDuration(double seconds);
    static std::optional<TimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(std::optional<TimingFunction> function);
    static bool disableActions();
    static void setDisableActions(bool disable);
    static bool allowsImplicitAnimation();
    static void setAllowsImplicitAnimation(bool allow);
    /// Ignored outside an explicit transaction.
    static void setCompletionBlock(std::function<void()> completion);

    /// The open transactions' groups, innermost last, which an animation added now reports to.
    static std::vector<std::shared_ptr<TransactionGroup>> openGroups();

    /// Begins a transaction and commits it when the scope ends.
    class Scope {
    public:
        Scope() { Transaction::begin(); }
        ~Scope() { Transaction::commit(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

}  // namespace platform
