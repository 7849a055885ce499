#include "Korvel/Legacy/LegacyKit/Extensions/ActionTrampoline.hpp"

namespace korvel::detail {

ActionTrampoline* trampolineOf(const QObject* control) {
    if (!control) return nullptr;
    for (QObject* child : control->children())
        if (auto* t = dynamic_cast<ActionTrampoline*>(child)) return t;
    return nullptr;
}

void removeTrampoline(QObject* control) {
    // Disconnected at once, deleted later: the closure being replaced may be the one running now.
    while (ActionTrampoline* t = trampolineOf(control)) {
        QObject::disconnect(control, nullptr, t, nullptr);
        t->setParent(nullptr);
        t->deleteLater();
    }
}

}  // namespace korvel::detail
