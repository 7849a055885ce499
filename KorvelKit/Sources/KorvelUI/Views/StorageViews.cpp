/*
 * Builds the storage widget's panel stack and status row from the list of drives. The panel walks
 * the groups, adds a bar block for each non-null one and, when the model asks for volumes, the
 * flattened tree beneath it; the status row has one bar per group and no volumes. Rows are stored
 * as closures that hold their component and context by value, so they can be painted after the
 * view itself is gone.
 */
#include "KorvelUI/Views/StorageViews.hpp"

#include <algorithm>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Components/StatusComponents.hpp"
#include "KorvelUI/NamedColors.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {
namespace {

// Adds a component as one row, with painting and tooltip lookup shifted by the same indent, so a
// hit test sees the frame that was painted. Height and tooltip are taken first because the closure
// then moves the component away.
template <class Component>
void addRow(PaintStack& stack, Component component, const WidgetPaintContext& context, double indent = 0) {
    const double height = component.height();
    PaintStack::Help help;
    if (auto inner = helpOf(component, context))
        help = [inner, indent](const QRectF& frame, const QPointF& point) {
            return inner(frame.adjusted(indent, 0, 0, 0), point);
        };
    stack.add(
        height,
        [component = std::move(component), context, indent](QPainter& painter, const QRectF& frame) {
            component.paint(painter, frame.adjusted(indent, 0, 0, 0), context);
        },
        std::move(help));
}

// An icon that draws something, or none (an empty one would only leave a gap before the title).
std::optional<WidgetIcon> drawable(const std::optional<WidgetIcon>& icon) {
    // Asks for a 16 by 16 pixmap because an icon can be non-null and still have nothing to render.
    if (!icon || icon->isNull() || icon->pixmap(16, 16).isNull()) return std::nullopt;
    return icon;
}

void addGap(PaintStack& stack, double height) {
    stack.add(height, [](QPainter&, const QRectF&) {});
}

void collectVolumes(const DiskWidgetData::Children& children, std::vector<std::shared_ptr<DiskWidgetData>>& out) {
    for (const auto& child : children) {
        if (!child) continue;
        const auto latest = child->latestReading();
        if (latest && latest->value) out.push_back(child);
        collectVolumes(child->children(), out);
    }
}

}  // namespace

std::vector<std::shared_ptr<DiskWidgetData>> storageVolumes(const StorageWidgetData& group) {
    std::vector<std::shared_ptr<DiskWidgetData>> volumes;
    collectVolumes(group.children(), volumes);
    return volumes;
}

QColor storageHealthRed(const platform::Appearance& appearance) { return NamedColors::redHighlight(appearance); }

PaintStack PanelStorageUsageView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    const double spacing = model.compactStyle ? 0 : 2;
    bool first = true;
    for (const auto& group : data.items()) {
        if (!group) continue;
        // The gap goes between drives, so a skipped null entry leaves none behind.
        if (!first) addGap(stack, 2);
        first = false;
        // The compact bar is given a drive's fraction but a volume's value. In the large style
        // showValue governs the volume's value alone; the drive's figures are set regardless.
        if (model.compactStyle) {
            addRow(stack, PanelBarIndicator{group->title(), drawable(group->icon()), group->latestFraction(), group->formattedFraction(),
                                            model.showValue, {}},
                   context);
        } else {
            PanelLargeBarIndicator large;
            large.icon = drawable(group->icon());
            large.topLeftTitle = group->title();
            if (group->latestHealth()) {
                large.topRightSymbol = "heart.fill";
                large.topRightSymbolColors = std::vector<QColor>{
                    storageHealthRed(context.appearance),
                    platform::systemcolor::resolve(platform::SystemColor::systemPink, context.appearance)};
            }
            large.topRightTitle = group->formattedValue();
            large.bottomLeftTitle = group->formattedFree();
            large.bottomRightTitle = group->formattedFraction();
            large.fraction = group->latestFraction();
            addRow(stack, std::move(large), context);
        }
        if (!model.showVolumes) continue;
        // The list is flat, so nested volumes share the one indent of 8 points.
        const auto volumes = storageVolumes(*group);
        for (const auto& volume : volumes) {
            addGap(stack, spacing);
            if (model.compactStyle) {
                addRow(stack, PanelBarIndicator{volume->title(), drawable(volume->icon()), volume->latestFraction(), volume->formattedValue(),
                                                model.showValue, {}},
                       context, 8);
            } else {
                PanelLargeBarIndicator large;
                large.icon = drawable(volume->icon());
                large.topLeftTitle = volume->title();
                large.bottomLeftTitle = volume->freeText();
                if (model.showValue) large.bottomRightTitle = volume->formattedValue();
                large.fraction = volume->latestFraction();
                addRow(stack, std::move(large), context, 8);
            }
        }
    }
    return stack;
}

PaintRow StatusStorageUsageView::status(const WidgetPaintContext& context, double height) const {
    PaintRow row;
    for (const auto& group : data.items()) {
        if (!group) continue;
        // The indicator is copied into the closure, and its width is worked out here because the
        // row is given widths as it is built, before there is a frame.
        const StatusIndicatorView indicator{group->latestFraction(), group->formattedUsage(), StatusIndicatorStyle::rectangularBar};
        row.add(indicator.width(height), [indicator, context](QPainter& painter, const QRectF& frame) {
            indicator.paint(painter, frame, context);
        });
    }
    return row;
}

}  // namespace korvel
