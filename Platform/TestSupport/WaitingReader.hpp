#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace korvel::testsupport {

/// Whether `work`, which reads something at `fifo` (a FIFO, directly or through a link), finishes within
/// `patience` although nothing ever writes to the FIFO. Where it is still waiting then, the FIFO is opened for
/// writing and closed again, which ends the wait with end-of-file, so that a failing test ends too.
inline bool finishesWithoutAWriter(const std::filesystem::path& fifo, const std::function<void()>& work,
                                   std::chrono::milliseconds patience = std::chrono::seconds(5)) {
    std::packaged_task<void()> task(work);
    auto done = task.get_future();
    std::thread reader(std::move(task));
    const bool finished = done.wait_for(patience) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    reader.join();
    return finished;
}

}  // namespace korvel::testsupport
