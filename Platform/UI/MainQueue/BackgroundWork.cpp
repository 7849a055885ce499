#include "Platform/UI/MainQueue/BackgroundWork.hpp"

#include <QThreadPool>

namespace platform {

QThreadPool& backgroundWork() {
    static auto* pool = [] {
        auto* made = new QThreadPool;  // never destroyed: jobs may still run while the program exits
        made->setObjectName(QStringLiteral("background work"));
        return made;
    }();
    return *pool;
}

}  // namespace platform
