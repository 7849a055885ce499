#include "Korvel/Legacy/LegacyUI/CollectionUI/OutlineViewCellModel.hpp"

namespace korvel {

int OutlineViewCellModel::level() const {
    int count = 0;
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        ++count;
        if (count > 10000) break;  // a cycle made by hand through setParent must not hang the GUI
    }
    return count;
}

}  // namespace korvel
