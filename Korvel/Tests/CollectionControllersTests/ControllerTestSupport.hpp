#pragma once

#include <functional>
#include <ostream>

#include <QApplication>
#include <QtTest/QTest>

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionView.hpp"
#include "Korvel/Tests/CollectionUITests/CollectionTestSupport.hpp"  // PrintTo, ensureApplication

namespace korvel::testing {

/// Waits, with generous patience, for a condition that the main queue brings about.
inline bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

/// Lets the queued work of the main loop run a few turns (for checks that something did not happen).
inline void settle() {
    for (int i = 0; i < 5; ++i) QTest::qWait(10);
}

/// Clicks the middle of an item the engine has realised; false when there is none at the path.
inline bool clickItem(CollectionView& view, const IndexPath& path) {
    view.layoutNow();
    auto frame = view.frameForItem(path);
    if (!frame) return false;
    const QPoint point = frame->center().toPoint() - QPoint(0, static_cast<int>(view.scrollOffset()));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    return true;
}

}  // namespace korvel::testing

#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewSection.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Layouts/SectionLayouts.hpp"

namespace korvel::testing {

/// A plain row that shows a text.
class RowItem : public CollectionViewItem {
public:
    static constexpr std::string_view reuseIdentifier = "RowItem";
    struct Model {
        std::string text;
        bool operator==(const Model&) const = default;
    };
    static double staticHeight() { return 40; }
    void setup(const Model& model) { shown = model.text; }
    std::string shown;
};

inline CellModelPtr row(const std::string& identifier,
                        std::function<void(CollectionView&, const IndexPath&, RowItem&)> onSelect = {}) {
    return CollectionViewCellModel::make<RowItem>(
        {.identifier = identifier, .data = {identifier}, .selectionHandler = std::move(onSelect)});
}

inline SectionPtr rowsSection(const std::string& identifier, std::vector<CellModelPtr> items) {
    return makeSection(identifier, std::move(items), FullWidthLayout(40, false, std::nullopt, {}, 0));
}

}  // namespace korvel::testing
