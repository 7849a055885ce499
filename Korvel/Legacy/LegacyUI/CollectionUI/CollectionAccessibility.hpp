#pragma once

namespace korvel {

/// The dynamic property under which the engine keeps the title of the model an item shows.
inline constexpr const char* kItemTitleProperty = "korvelItemTitle";

/// Makes screen readers see the engine's lists as lists: the engine's widget as a list (multi-selectable where
/// it allows more than one), every item as a list item named by its model's title (or, without one, the texts it
/// shows), selectable, selected and focused as the engine says. Installed once; safe to call again.
void installCollectionAccessibility();

}  // namespace korvel
