#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"

namespace korvel {

/// One section as shown: the section's identity and what it carried when the snapshot was built (later changes
/// to the section object do not reach a built snapshot), and its displayed items: the section's models with the
/// children of expanded outline rows after their parent, depth first.
struct SnapshotSection {
    std::string identifier;
    SectionPtr section;
    std::shared_ptr<const CollectionViewSectionLayout> layout;
    std::shared_ptr<CollectionHeaderFooterViewModel> header;
    std::shared_ptr<CollectionHeaderFooterViewModel> footer;
    std::vector<CellModelPtr> items;
};

/// An immutable list of sections and items, keyed by identifier. Built anywhere, shown on the GUI thread; every
/// index-path lookup of the engine and the data source goes through the snapshot being shown.
class Snapshot {
public:
    /// Builds the snapshot of `sections`. A section or item identifier that repeats one already taken is left
    /// out (with a warning): one identity, one place.
    static std::shared_ptr<const Snapshot> build(const std::vector<SectionPtr>& sections);

    const std::vector<SnapshotSection>& sections() const { return sections_; }
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfItems() const { return itemCount_; }
    int numberOfItems(int section) const;
    const SnapshotSection* section(int index) const;
    /// The model at a displayed position, or null when the position is out of range.
    const CellModelPtr* item(const IndexPath& path) const;
    std::optional<IndexPath> indexPath(const std::string& identifier) const;
    std::optional<int> sectionIndex(const std::string& identifier) const;

private:
    std::vector<SnapshotSection> sections_;
    std::unordered_map<std::string, IndexPath> itemIndex_;     // canonical identifier -> path
    std::unordered_map<std::string, int> sectionIndex_;        // canonical identifier -> index
    int itemCount_ = 0;
};

using SnapshotPtr = std::shared_ptr<const Snapshot>;

/// What changed between two snapshots, by identifier: items of the new snapshot that are new, items of the old
/// one are gone, kept items whose order relative to the other kept items changed, and kept items whose
/// model was rebuilt with another payload or item class. A rebuild that shows the same is an empty diff.
struct SnapshotDiff {
    std::vector<IndexPath> insertedItems;  // positions in the new snapshot
    std::vector<IndexPath> deletedItems;   // positions in the old snapshot
    std::vector<std::pair<IndexPath, IndexPath>> movedItems;  // old -> new
    std::vector<IndexPath> replacedItems;  // positions in the new snapshot; payload or class changed
    std::vector<int> insertedSections;
    std::vector<int> deletedSections;

    bool isEmpty() const {
        return insertedItems.empty() && deletedItems.empty() && movedItems.empty() && replacedItems.empty() &&
               insertedSections.empty() && deletedSections.empty();
    }
    std::size_t changeCount() const {
        return insertedItems.size() + deletedItems.size() + movedItems.size() + insertedSections.size() +
               deletedSections.size();
    }
};

SnapshotDiff diff(const Snapshot& before, const Snapshot& after);

}  // namespace korvel
