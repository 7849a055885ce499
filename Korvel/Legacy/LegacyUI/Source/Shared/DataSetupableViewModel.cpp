/*
 * Supplies readable class names for log messages and adds children to a view-model tree without
 * repeating an identifier.
 */
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace korvel {

std::string DataSetupableViewModel::className(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc, hence std::free; on failure the raw type name
    // is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void NestedDataSetupableViewModel::insertChild(const std::shared_ptr<NestedDataSetupableViewModel>& child,
                                               std::size_t index) {
    if (!child) return;
    // Only direct children are compared, and the one already present stays. The child's `parent`
    // is not set here.
    for (const auto& present : children)
        if (present && present->identifier == child->identifier) return;
    // An index past the end appends rather than corrupting the list.
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(index, children.size())), child);
}

}  // namespace korvel
