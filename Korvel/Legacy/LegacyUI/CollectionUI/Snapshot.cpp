/*
 * Flattens sections and their expanded outline rows into numbered lists, and compares two such
 * lists. build() fills the lists and two identifier indexes together, and the lookups then answer
 * from those indexes without searching. Identifiers go through canonicalText both when stored and
 * when looked up, so both sides must keep using it. diff() relies on identifiers being unique
 * within a snapshot, which build() ensures.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Snapshot.hpp"

#include <algorithm>
#include <functional>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/OutlineViewCellModel.hpp"

namespace korvel {

std::shared_ptr<const Snapshot> Snapshot::build(const std::vector<SectionPtr>& sections) {
    auto snapshot = std::make_shared<Snapshot>();
    auto& s = *snapshot;
    for (const auto& section : sections) {
        if (!section) continue;
        std::string key = detail::canonicalText(section->identifier);
        if (s.sectionIndex_.count(key)) {
            brenlow::AppLogger::warning("Duplicate section identifier left out of the snapshot: " + section->identifier);
            continue;
        }
        // Counts the sections accepted so far, so null or repeated sections leave no hole in the
        // numbering. An index here can therefore differ from the position in the input.
        const int sectionNumber = static_cast<int>(s.sections_.size());
        s.sectionIndex_.emplace(std::move(key), sectionNumber);
        SnapshotSection shown{section->identifier, section, section->sectionLayout, section->header, section->footer, {}};
        // Adds a model and then, if it is an expanded row, its children. With A expanded over B
        // and C, followed by D, the positions are A 0, B 1, C 2, D 3; with A collapsed, D is at 1.
        // Item identifiers are unique across the whole snapshot, not per section, and a repeated
        // row is dropped together with its children.
        std::function<void(const CellModelPtr&, int)> append = [&](const CellModelPtr& model, int depth) {
            if (!model) return;
            std::string itemKey = detail::canonicalText(model->identifier);
            if (s.itemIndex_.count(itemKey)) {
                brenlow::AppLogger::warning("Duplicate item identifier left out of the snapshot: " + model->identifier);
                return;
            }
            // The path must be recorded before the model is appended, since the current size is
            // the position it is about to take.
            s.itemIndex_.emplace(std::move(itemKey), IndexPath{sectionNumber, static_cast<int>(shown.items.size())});
            shown.items.push_back(model);
            auto* row = dynamic_cast<OutlineViewCellModel*>(model.get());
            // Plain models fail the cast and have no children to add. The depth limit bounds the
            // recursion on very deep trees.
            if (row && row->isExpanded() && depth < 1000)
                for (const auto& child : row->children()) append(child, depth + 1);
        };
        for (const auto& model : section->items) append(model, 0);
        // The count has to be taken before `shown` is moved into the list on the next line.
        s.itemCount_ += static_cast<int>(shown.items.size());
        s.sections_.push_back(std::move(shown));
    }
    return snapshot;
}

int Snapshot::numberOfItems(int section) const {
    const auto* s = this->section(section);
    return s ? static_cast<int>(s->items.size()) : 0;
}

const SnapshotSection* Snapshot::section(int index) const {
    if (index < 0 || index >= numberOfSections()) return nullptr;
    return &sections_[static_cast<std::size_t>(index)];
}

// The pointer refers into the snapshot's own storage, so it is valid only while the snapshot is
// alive.
const CellModelPtr* Snapshot::item(const IndexPath& path) const {
    const auto* s = section(path.section);
    if (!s || path.item < 0 || path.item >= static_cast<int>(s->items.size())) return nullptr;
    return &s->items[static_cast<std::size_t>(path.item)];
}

std::optional<IndexPath> Snapshot::indexPath(const std::string& identifier) const {
    auto it = itemIndex_.find(detail::canonicalText(identifier));
    if (it == itemIndex_.end()) return std::nullopt;
    return it->second;
}

std::optional<int> Snapshot::sectionIndex(const std::string& identifier) const {
    auto it = sectionIndex_.find(detail::canonicalText(identifier));
    if (it == sectionIndex_.end()) return std::nullopt;
    return it->second;
}

// Items of an inserted or deleted section are also listed one by one as inserted or deleted,
// unless their identifier occurs in the other snapshot.
SnapshotDiff diff(const Snapshot& before, const Snapshot& after) {
    SnapshotDiff d;
    for (int i = 0; i < after.numberOfSections(); ++i)
        if (!before.sectionIndex(after.section(i)->identifier)) d.insertedSections.push_back(i);
    for (int i = 0; i < before.numberOfSections(); ++i)
        if (!after.sectionIndex(before.section(i)->identifier)) d.deletedSections.push_back(i);

    // Global positions of the old items, so that moves across sections count as moves.
    std::vector<int> oldOffsets;
    // Old sections with 3 and 2 items get the offsets 0 and 3, so the second item of the second
    // section has global position 4.
    int offset = 0;
    for (const auto& s : before.sections()) {
        oldOffsets.push_back(offset);
        offset += static_cast<int>(s.items.size());
    }
    struct Kept {
        IndexPath from, to;
        int oldGlobal;
    };
    std::vector<Kept> kept;
    for (int si = 0; si < after.numberOfSections(); ++si) {
        const auto& items = after.section(si)->items;
        for (int ii = 0; ii < static_cast<int>(items.size()); ++ii) {
            const IndexPath to{si, ii};
            auto from = before.indexPath(items[static_cast<std::size_t>(ii)]->identifier);
            if (!from) {
                d.insertedItems.push_back(to);
                continue;
            }
            // The path comes from the old snapshot's own index, so the offset and the old model
            // read from it both exist.
            kept.push_back({*from, to, oldOffsets[static_cast<std::size_t>(from->section)] + from->item});
            // A rebuilt model that shows the same (same class, equal payload) is the same item: an unchanged
            // rebuild is no change at all.
            const CellModelPtr& was = *before.item(*from);
            const CellModelPtr& now = items[static_cast<std::size_t>(ii)];
            if (was != now && (was->cellType != now->cellType || !anyEquatableEqual(was->data, now->data)))
                d.replacedItems.push_back(to);
        }
    }
    for (int si = 0; si < before.numberOfSections(); ++si) {
        const auto& items = before.section(si)->items;
        for (int ii = 0; ii < static_cast<int>(items.size()); ++ii)
            if (!after.indexPath(items[static_cast<std::size_t>(ii)]->identifier)) d.deletedItems.push_back({si, ii});
    }
    // The kept items that stay are the longest run of increasing old positions; every other kept item moved.
    std::vector<int> tails, tailIndex, previous(kept.size(), -1);
    // After each step, tails[k] is the smallest old position that can end an increasing run of k +
    // 1 items, and tailIndex[k] is the kept item holding it. `previous` links each item to the one
    // before it in its run. If A B C D becomes D A B C, the old positions read 3, 0, 1, 2: the
    // longest run is 0, 1, 2, so only D moved.
    for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
        const int v = kept[static_cast<std::size_t>(i)].oldGlobal;
        auto it = std::lower_bound(tails.begin(), tails.end(), v);
        const auto pos = static_cast<std::size_t>(it - tails.begin());
        if (pos > 0) previous[static_cast<std::size_t>(i)] = tailIndex[pos - 1];
        if (it == tails.end()) {
            tails.push_back(v);
            tailIndex.push_back(i);
        } else {
            *it = v;
            tailIndex[pos] = i;
        }
    }
    std::vector<bool> stays(kept.size(), false);
    // Follows the links back from the end of the longest run; -1 marks its first item, or that
    // nothing was kept.
    for (int i = tailIndex.empty() ? -1 : tailIndex.back(); i >= 0; i = previous[static_cast<std::size_t>(i)])
        stays[static_cast<std::size_t>(i)] = true;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Compares identities, not indexes, so a section inserted above does not turn every item
        // below it into a move. An item that keeps its relative order but changes section still
        // counts as moved.
        const bool sameSection = detail::equalText(before.section(kept[i].from.section)->identifier,
                                                   after.section(kept[i].to.section)->identifier);
        if (!stays[i] || !sameSection) d.movedItems.emplace_back(kept[i].from, kept[i].to);
    }
    return d;
}

}  // namespace korvel
