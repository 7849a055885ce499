#pragma once

#include "Korvel/Legacy/LegacyUI/CollectionUI/LayoutDescription.hpp"

namespace korvel {

class Snapshot;
struct SnapshotSection;

/// What a section layout is asked with: the snapshot being shown and the section it lays out, already checked
/// to exist in that snapshot (a layout never looks a section up by index itself).
struct LayoutContext {
    const Snapshot& snapshot;
    int sectionIndex;
    const SnapshotSection& section;
};

/// The layout of one section: a plain value that describes the section's geometry for an environment.
/// Implementations are pure: the same environment and models give the same description.
class CollectionViewSectionLayout {
public:
    virtual ~CollectionViewSectionLayout() = default;
    virtual LayoutSection layout(const LayoutEnvironment& environment, const LayoutContext& context) const = 0;
};

}  // namespace korvel
