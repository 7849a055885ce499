#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/LayoutItems.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Protocols/CollectionEntitiesProvider.hpp"
#include "Korvel/Legacy/LegacyUI/Views/InfoTableView.hpp"
#include "KorvelFoundation/Inventory/DisplayCatalogItem.hpp"

class QWidget;

namespace korvel {

template <class Snapshot>
class CatalogStore;
struct DisplayCatalogSnapshot;
struct SystemInventorySnapshot;

/// What describes a display on its card and its page.
namespace displaypresentation {
/// The name, else "Built-in Display" for an internal display, else "External".
std::string title(const DisplayCatalogItem& display);
/// The diagonal in whole inches, "27-inch"; none without a size.
std::optional<std::string> sizeDescription(const DisplayCatalogItem& display);
/// "Internal 14-inch Display", "External", ...
std::string subtitle(const DisplayCatalogItem& display);
/// Candidate picture files from the catalogue's icon path: an absolute path alone; a relative one inside the
/// system's picture folder (with ".icns" added as a second try unless it ends so); none for a path with "..".
std::vector<std::string> iconPaths(const DisplayCatalogItem& display);
/// The computer picture for an internal display; else the first candidate that loads, else the display picture.
QImage icon(const DisplayCatalogItem& display, double side);
/// The display's serial number; for an internal one without it, the computer's; else "-".
std::string serialNumberDescription(const DisplayCatalogItem& display, const std::optional<std::string>& machineSerial);
/// The shortest decimal form that keeps one decimal place for whole numbers, then " Hz": "60.0 Hz", "59.94 Hz".
std::string refreshRateText(double hertz);
}  // namespace displaypresentation

/// A display as a listed entity: a card on a page, and its display page as the detail.
class DisplayListEntry final : public CollectionListable, public DetailViewable {
public:
    explicit DisplayListEntry(DisplayCatalogItem display) : display_(std::move(display)) {}
    std::shared_ptr<const CollectionListable> clone() const override { return std::make_shared<DisplayListEntry>(*this); }
    CellModelPtr cellModel(std::function<void()> selectionHandler, std::function<void()> deselectionHandler,
                           std::function<void()> willDisplayHandler) const override;
    std::unique_ptr<QWidget> detailViewController() const override;
    const DisplayCatalogItem& display() const { return display_; }

private:
    DisplayCatalogItem display_;
};

/// The page of one display: the large header, the information table and the table of its current mode. Each
/// appearance refreshes the display catalogue and shows the display's newest record while it is still listed.
/// GUI thread only.
class DisplayEntitiesProvider final : public CollectionEntitiesProvider {
public:
    struct Dependencies {
        CatalogStore<DisplayCatalogSnapshot>* displays = nullptr;          // none: the shared store
        CatalogStore<SystemInventorySnapshot>* inventory = nullptr;        // none: the shared store
    };

    explicit DisplayEntitiesProvider(DisplayCatalogItem display);
    DisplayEntitiesProvider(DisplayCatalogItem display, Dependencies dependencies);

    void startUpdating() override;
    std::optional<std::vector<SectionPtr>> sections() override;

    const DisplayCatalogItem& display() const { return display_; }
    /// Replaces the display: retitles the page and rebuilds it.
    void setDisplay(DisplayCatalogItem display);

    SectionPtr headerSection() const;
    SectionPtr modeSection() const;
    SectionPtr infoSection() const;
    items::LargeEntityHeaderViewItem::Model headerModel() const;
    InfoTableView::Model infoTable() const;
    std::optional<InfoTableView::Model> modeTable() const;

private:
    DisplayCatalogItem display_;
    Dependencies dependencies_;
};

/// The page of the display with this identifier (a message until the display catalogue has it).
QWidget* makeDisplayEntitiesPage(const std::string& identifier);

}  // namespace korvel
