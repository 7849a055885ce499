#include "Platform/UI/MainQueue/GuiProcess.hpp"

#include <malloc.h>

#include <QThreadPool>

namespace platform {

void configureGuiProcess() {
    ::mallopt(M_ARENA_MAX, 2);
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

}  // namespace platform
