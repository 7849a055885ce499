/*
 * Keeps the open transactions as a stack of frames: setters write to the innermost one, getters
 * search outwards from it and fall back to a default. Each frame shares a group that counts
 * running animations and can outlive the frame, so the completion can still run after commit() has
 * popped it.
 */
#include "Platform/UI/Animation/Transaction.hpp"

#include "Platform/UI/Animation/LayerAnimation.hpp"

namespace platform {

void TransactionGroup::animationStopped() {
    if (pending_ > 0) --pending_;
    fireIfDone();
}

void TransactionGroup::commit() {
    committed_ = true;
    fireIfDone();
}

void TransactionGroup::fireIfDone() {
    // The count may touch zero between two animations of an open transaction, so the commit is
    // awaited as well.
    if (!committed_ || pending_ > 0 || fired_) return;
    fired_ = true;
    if (auto completion = std::move(completion_)) completion();
}

namespace {

struct Frame {
    std::optional<double> duration;
    // The outer optional tells whether a function was set here; an inner empty one is a setting
    // too and hides that of an enclosing transaction.
    std::optional<std::optional<TimingFunction>> timing;
    std::optional<bool> disableActions;
    std::optional<bool> allowsImplicit;
    std::shared_ptr<TransactionGroup> group;
};

std::vector<Frame>& stack() {
    static std::vector<Frame> frames;
    return frames;
}

// Settings are inherited from the enclosing transactions unless a nested one sets its own.
template <class T>
std::optional<T> lookup(std::optional<T> Frame::*member) {
    const auto& frames = stack();
    // A stored false counts as set and ends the search.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if ((*it).*member) return (*it).*member;
    return std::nullopt;
}

Frame* top() { return stack().empty() ? nullptr : &stack().back(); }

}  // namespace

void Transaction::begin() {
    Frame frame;
    frame.group = std::make_shared<TransactionGroup>();
    stack().push_back(std::move(frame));
}

void Transaction::commit() {
    if (stack().empty()) return;
    auto group = stack().back().group;
    // Popped first, so that a completion run by group->commit() no longer finds this transaction
    // open.
    stack().pop_back();
    group->commit();
}

double Transaction::animationDuration() {
    return lookup(&Frame::duration).value_or(LayerAnimation::defaultDuration);
}
void Transaction::setAnimationDuration(double seconds) {
    if (auto* frame = top()) frame->duration = seconds;
}

std::optional<TimingFunction> Transaction::animationTimingFunction() {
    return lookup(&Frame::timing).value_or(std::nullopt);
}
void Transaction::setAnimationTimingFunction(std::optional<TimingFunction> function) {
    if (auto* frame = top()) frame->timing = std::move(function);
}

bool Transaction::disableActions() { return lookup(&Frame::disableActions).value_or(false); }
void Transaction::setDisableActions(bool disable) {
    if (auto* frame = top()) frame->disableActions = disable;
}

bool Transaction::allowsImplicitAnimation() { return lookup(&Frame::allowsImplicit).value_or(false); }
void Transaction::setAllowsImplicitAnimation(bool allow) {
    if (auto* frame = top()) frame->allowsImplicit = allow;
}

void Transaction::setCompletionBlock(std::function<void()> completion) {
    if (auto* frame = top()) frame->group->setCompletion(std::move(completion));
}

std::vector<std::shared_ptr<TransactionGroup>> Transaction::openGroups() {
    std::vector<std::shared_ptr<TransactionGroup>> groups;
    // Every level is returned, so an outer completion also waits for nested animations.
    for (const auto& frame : stack()) groups.push_back(frame.group);
    return groups;
}

}  // namespace platform
