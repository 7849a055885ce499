#pragma once

#include "Platform/Core/Publishers/PassthroughSubject.hpp"

namespace platform {

/// Base of objects whose views redraw when they announce a change. The change signal carries no value and fires
/// before the change is stored (so observers can take a snapshot of the old state). Observable objects are
/// changed and observed on one thread (the main thread for anything a view watches); they lock nothing.
class ObservableObject {
public:
    virtual ~ObservableObject() = default;
    const ObservableObjectPublisher& objectWillChange() const { return objectWillChange_; }

protected:
    ObservableObject() = default;
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;

private:
    ObservableObjectPublisher objectWillChange_;
};

}  // namespace platform
