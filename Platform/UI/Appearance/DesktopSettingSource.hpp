#pragma once

#include <functional>

namespace platform {

/// What every source of the desktop's settings shares (the appearance's, the animation's): one handler, told on
/// the main thread whenever one of the source's answers may have changed.
class DesktopSettingSource {
public:
    virtual ~DesktopSettingSource() = default;
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    void notifyChanged() {
        if (changed_) changed_();
    }

private:
    std::function<void()> changed_;
};

}  // namespace platform
