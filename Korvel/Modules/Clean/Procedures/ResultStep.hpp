#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "Korvel/Procedures/Procedure.hpp"

namespace korvel {

/// A step that runs after `source` and acts on its output: only while the owner still exists and the source's
/// output holds a value. It finishes in every case (with the action's error when the action throws), so that a
/// chain of steps never stalls. The owner is held weakly.
template <class T, class Owner>
std::shared_ptr<BlockProcedure> makeResultStep(const std::shared_ptr<OutputProcedure<T>>& source,
                                               const std::shared_ptr<Owner>& owner,
                                               std::function<void(Owner&, const T&)> action) {
    std::weak_ptr<OutputProcedure<T>> weakSource = source;
    std::weak_ptr<Owner> weakOwner = owner;
    auto step = std::make_shared<BlockProcedure>([weakSource, weakOwner, action](BlockProcedure& self) {
        auto producer = weakSource.lock();
        auto keeper = weakOwner.lock();
        if (producer && keeper) {
            const auto output = producer->output();
            if (const T* value = output.value()) {
                try {
                    action(*keeper, *value);
                } catch (...) {
                    self.finish(std::current_exception());
                    return;
                }
            }
        }
        self.finish();
    });
    step->addDependency(source);
    return step;
}

/// A block step that acts only while the owner exists, and always finishes.
template <class Owner>
std::shared_ptr<BlockProcedure> makeOwnedStep(const std::shared_ptr<Owner>& owner, std::function<void(Owner&)> action) {
    std::weak_ptr<Owner> weakOwner = owner;
    return std::make_shared<BlockProcedure>([weakOwner, action](BlockProcedure& self) {
        if (auto keeper = weakOwner.lock()) {
            try {
                action(*keeper);
            } catch (...) {
                self.finish(std::current_exception());
                return;
            }
        }
        self.finish();
    });
}

}  // namespace korvel
