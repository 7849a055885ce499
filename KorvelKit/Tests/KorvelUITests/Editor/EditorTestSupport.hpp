/*
 * Shared pieces for editor tests: widgets made through the library, panels put together from ready
 * lists, and the ids of a list in its order.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Editor/WidgetLibrary.hpp"
#include "KorvelUI/Panel/PanelStore.hpp"

namespace korvel::editor_testing {

// The application keeps references to argc and argv, so both are static and outlive it. An
// instance that already exists is used as it is.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

inline std::shared_ptr<BaseWidget> cpu() { return makeLibraryWidget(WidgetLibraryItem::cpuUsage); }
inline std::shared_ptr<BaseWidget> gpu() { return makeLibraryWidget(WidgetLibraryItem::gpuUsage); }

// Changes the widget passed in and returns the same pointer, so calls can be nested.
inline std::shared_ptr<BaseWidget> inStatus(std::shared_ptr<BaseWidget> widget) {
    widget->setContext(WidgetContext::status);
    return widget;
}

// A panel with the given status and panel widgets.
inline std::shared_ptr<PanelItem> panelWith(std::vector<std::shared_ptr<BaseWidget>> status,
                                            std::vector<std::shared_ptr<BaseWidget>> panel,
                                            PanelItemKind kind = PanelItemKind::custom, std::string name = "Test") {
    for (auto& widget : status) widget->setContext(WidgetContext::status);
    // WidgetStore::make takes the panel's list first and the status list second, the reverse of
    // this function.
    return PanelItem::make(UUID::random(), kind, std::move(name), WidgetStore::make(std::move(panel), std::move(status)));
}

inline std::vector<UUID> ids(const WidgetStore::Widgets& list) {
    std::vector<UUID> out;
    for (const auto& widget : list.items()) out.push_back(widget->id());
    return out;
}

}  // namespace korvel::editor_testing
