/*
 * Finds or creates the one store kept among an object's direct children, and walks object trees
 * while passing over those stores.
 */
#include "Platform/UI/Views/ViewStore.hpp"

namespace platform::detail {

namespace {
const char* const storeName = "korvel-view-store";
}

ViewStore::ViewStore(QObject* owner) : QObject(owner) { setObjectName(QString::fromLatin1(storeName)); }

ViewStore* ViewStore::of(const QObject* object, bool create) {
    if (!object) return nullptr;
    // ViewStore declares no Q_OBJECT, so only dynamic_cast can tell it from other children.
    for (QObject* child : object->children())
        if (auto* store = dynamic_cast<ViewStore*>(child)) return store;
    if (!create) return nullptr;
    return new ViewStore(const_cast<QObject*>(object));
}

void forEachInTree(QObject* root, const std::function<void(QObject*)>& visit) {
    if (!root || dynamic_cast<ViewStore*>(root)) return;
    visit(root);
    const auto children = root->children();  // a copy: visitors may add children (stores)
    // The copy holds raw pointers, so a visitor must not delete siblings still to be visited.
    for (QObject* child : children) forEachInTree(child, visit);
}

}  // namespace platform::detail
