/*
 * Keeps a process-wide stack of appearances that scopes push and pop, so the last one pushed
 * answers current() until its scope ends. Because the destructor drops whatever is on top, scopes
 * must end in reverse order of creation.
 */
#include "Platform/UI/Appearance/Appearance.hpp"

#include <vector>

#include "Platform/UI/Appearance/AppearanceService.hpp"

namespace platform {

namespace {
std::vector<Appearance>& scopes() {
    static std::vector<Appearance> stack;
    return stack;
}
}  // namespace

Appearance Appearance::light() { return Appearance{}; }

Appearance Appearance::darkAppearance() {
    Appearance appearance;
    appearance.dark = true;
    return appearance;
}

Appearance Appearance::current() {
    if (!scopes().empty()) return scopes().back();
    return AppearanceService::shared().appearance();
}

AppearanceScope::AppearanceScope(const Appearance& appearance) { scopes().push_back(appearance); }

AppearanceScope::~AppearanceScope() { scopes().pop_back(); }

}  // namespace platform
