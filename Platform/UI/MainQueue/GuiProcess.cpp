#include "Platform/UI/MainQueue/GuiProcess.hpp"

#include <malloc.h>
#include <sched.h>

#include <QThreadPool>

namespace platform {

void configureGuiProcess() {
    ::mallopt(M_ARENA_MAX, 2);
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    // Its thread runs as batch work, which never preempts the thread that wakes it: the GUI thread hands a fill's
    // pieces over and then waits for them, and a woken pool thread that takes its processor at once stops it
    // handing over the rest (at the first frame, most of the 15 ms the GUI thread was off the processor between
    // the map and the paint). The thread stays for the program's life, so the policy set once holds for every fill.
    pool->setExpiryTimeout(-1);
    pool->start([] {
        const sched_param none{};
        ::sched_setscheduler(0, SCHED_BATCH, &none);
    });
}

}  // namespace platform
