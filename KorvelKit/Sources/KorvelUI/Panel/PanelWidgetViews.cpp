#include "KorvelUI/Panel/PanelWidgetViews.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <QFontMetricsF>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/Core/MonitorWidget.hpp"
#include "KorvelUI/Views/WidgetView.hpp"

namespace korvel {
namespace {

// The Name= of a desktop entry (read once per path); for an entry that is not installed, the last part of its
// identifier ("org.gnome.Terminal.desktop" gives "Terminal").
std::string applicationName(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::string> names;
    std::lock_guard lock(mutex);
    if (const auto found = names.find(path); found != names.end()) return found->second;
    std::string name = std::filesystem::path(path).stem().string();
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot + 1 < name.size()) name = name.substr(dot + 1);
    std::replace(name.begin(), name.end(), '-', ' ');
    std::ifstream in(path);
    std::string line;
    bool inEntry = false;
    for (int count = 0; count < 200 && std::getline(in, line); ++count) {
        if (!line.empty() && line.front() == '[') inEntry = line == "[Desktop Entry]";
        if (inEntry && line.rfind("Name=", 0) == 0) {
            name = line.substr(5);
            break;
        }
    }
    return names.emplace(path, name).first->second;
}

}  // namespace

namespace PanelWidgetViews {

WidgetPainting make(const BaseWidget& widget, WidgetDataProvider& provider, const WidgetPaintContext& context,
                    WidgetContext where, double width) {
    // Every kind is drawn by the widget view (its containers pick the kind's view by model type).
    static const Maker view = WidgetView::panelMaker();
    if (auto painting = view(widget, provider, context, where, width)) return std::move(*painting);
    return generic(widget, provider, context, where, width);
}

WidgetPainting generic(const BaseWidget& widget, WidgetDataProvider& provider, const WidgetPaintContext& context,
                       WidgetContext where, double width) {
    WidgetPainting painting;
    std::vector<std::pair<std::string, std::optional<std::string>>> rows;
    if (const auto list = provider.dataList(widget.statistics())) {
        for (const auto& data : *list) {
            if (!data) continue;
            painting.sources.push_back(data);
            std::optional<std::string> value;
            if (const auto* valueData = dynamic_cast<const WidgetValueData*>(data.get()))
                value = where == WidgetContext::panel ? valueData->displayValue() : valueData->formattedValue();
            rows.emplace_back(where == WidgetContext::status ? data->shortTitle().value_or(data->title())
                                                             : data->title(),
                              value);
            if (rows.size() == 8) break;  // a panel row per figure, up to a screenful
        }
    }
    if (where == WidgetContext::status) {
        // The first figure, or the widget's title while there is none.
        std::string text = rows.empty() ? widget.title().value_or("") : rows.front().second.value_or(rows.front().first);
        if (text.empty()) text = "-";
        const QString label = QString::fromStdString(text);
        QFont font = PanelText::valueFont(context);
        font.setPixelSize(11);
        painting.extent = std::ceil(QFontMetricsF(font).horizontalAdvance(label)) + 2;
        const QColor colour = context.foreground;
        painting.paint = [label, font, colour](QPainter& painter, const QRectF& frame) {
            painter.save();
            painter.setFont(font);
            painter.setPen(colour);
            painter.drawText(frame, Qt::AlignCenter, label);
            painter.restore();
        };
        (void)width;
        return painting;
    }
    if (rows.empty() && widget.statistics().entries.empty()) {
        // A widget without statistics (the shortcuts): its applications by name.
        if (const auto* shortcuts = modelOf<ShortcutWidget>(widget))
            for (const auto& url : shortcuts->urls) rows.emplace_back(applicationName(url.path), std::string());
    }
    if (rows.empty()) {
        // Data for this widget has not arrived, or this computer has none: say which, as the editor's preview does.
        auto stack = std::make_shared<PaintStack>(WidgetView::missingDataContent(widget, provider, context, width));
        painting.extent = stack->height();
        painting.paint = [stack](QPainter& painter, const QRectF& frame) { stack->paint(painter, frame); };
        return painting;
    }
    auto labels = std::make_shared<std::vector<ValueLabel>>();
    // Figures that are not single values (volumes, services) show their name alone.
    for (const auto& [title, value] : rows) labels->push_back(ValueLabel{title, value.value_or(""), {}, {}});
    painting.extent = 16.0 * static_cast<double>(labels->size());
    painting.paint = [labels, context](QPainter& painter, const QRectF& frame) {
        double y = frame.top();
        for (const auto& label : *labels) {
            label.paint(painter, QRectF(frame.left(), y, frame.width(), 16), context);
            y += 16;
        }
    };
    return painting;
}

}  // namespace PanelWidgetViews
}  // namespace korvel
