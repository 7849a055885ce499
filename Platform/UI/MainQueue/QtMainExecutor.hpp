#pragma once

#include <functional>
#include <memory>

#include "Platform/Core/MainExecutor.hpp"

class QObject;

namespace platform {

/// The main queue of the GUI programs: work posted from any thread runs in the Qt event loop of the
/// application's thread, in the order posted. Made after the QCoreApplication; work posted after the
/// application object is gone is dropped.
class QtMainExecutor final : public MainExecutor {
public:
    QtMainExecutor();
    ~QtMainExecutor() override;

    void post(std::function<void()> work) override;
    bool isMainThread() const override;

    /// Creates the executor and installs it behind DispatchQueue::main().
    static std::shared_ptr<QtMainExecutor> install();

private:
    std::unique_ptr<QObject> receiver_;
};

}  // namespace platform
