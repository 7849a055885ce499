#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Korvel/Procedures/Procedure.hpp"

namespace korvel {

/// The children of a group: each runs on the background pool (never queued behind other work) once its
/// dependencies have finished, at most `maxConcurrent` at a time (0: no limit). Children may be added while the
/// group runs. A child that ends with an error or is cancelled does not stop the others. Used by
/// BasicGroupProcedure.
class ProcedureChildren : public std::enable_shared_from_this<ProcedureChildren> {
public:
    explicit ProcedureChildren(int maxConcurrent) : maxConcurrent_(maxConcurrent) {}

    void add(const std::shared_ptr<Procedure>& child);
    std::vector<std::shared_ptr<Procedure>> all() const;
    void setMaxConcurrent(int maxConcurrent);
    /// Starts running; `allFinished` is called once, on the thread of the last child to finish (at once when
    /// there are none).
    void start(std::function<void()> allFinished);
    void cancelAll();

private:
    void pump();
    void childFinished();

    mutable std::mutex mutex_;
    int maxConcurrent_;
    std::vector<std::shared_ptr<Procedure>> children_, waiting_;
    int running_ = 0;
    int unfinished_ = 0;
    bool started_ = false, reported_ = false;
    std::function<void()> allFinished_;
};

/// A procedure made of child procedures (Base is Procedure, or OutputProcedure<T> for a group with an output).
/// It finishes when every child has. Cancelling it cancels the children, which still finish. `groupWillStart`
/// runs when it begins executing, `groupWillFinish` just before it finishes.
template <class Base = Procedure>
class BasicGroupProcedure : public Base {
public:
    explicit BasicGroupProcedure(std::vector<std::shared_ptr<Procedure>> children = {}, int maxConcurrent = 0)
        : children_(std::make_shared<ProcedureChildren>(maxConcurrent)) {
        for (auto& child : children) children_->add(child);
    }

    void addChild(const std::shared_ptr<Procedure>& child) { children_->add(child); }
    std::vector<std::shared_ptr<Procedure>> children() const { return children_->all(); }
    void setMaxConcurrent(int maxConcurrent) { children_->setMaxConcurrent(maxConcurrent); }

protected:
    virtual void groupWillStart() {}
    virtual void groupWillFinish() {}

    void execute() override {
        groupWillStart();
        std::weak_ptr<Procedure> weak = this->weak_from_this();
        children_->start([weak] {
            if (auto self = std::static_pointer_cast<BasicGroupProcedure>(weak.lock())) {
                self->groupWillFinish();
                self->finish();
            }
        });
    }
    void procedureDidCancel(std::exception_ptr) override { children_->cancelAll(); }

private:
    std::shared_ptr<ProcedureChildren> children_;
};

using GroupProcedure = BasicGroupProcedure<Procedure>;
template <class T>
using OutputGroupProcedure = BasicGroupProcedure<OutputProcedure<T>>;

}  // namespace korvel
