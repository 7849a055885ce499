/*
 * Lays out, paints and hit-tests a row of application shortcuts. One layout function computes the
 * icon frames, and both the painter and the lookup of the shortcut under a point use it, so what
 * is clicked matches what is drawn as long as both get the same frame. Icons and presence checks
 * are looked up by path while painting and kept in static maps, so repeated paints do not repeat
 * the lookup. The maps have no lock, so painting belongs on one thread.
 */
#include "KorvelUI/Views/ShortcutView.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include <QPainter>

#include "KorvelUI/Components/PanelComponents.hpp"
#include "KorvelUI/Data/DesktopEntry.hpp"
#include "KorvelUI/Presentation/LocalizedText.hpp"

namespace korvel {
namespace {

constexpr double kIconSide = 20;
// Leaves one point above and one below the icon, which iconFrames starts at top + 1.
constexpr double kRowHeight = 22;

// Whether the application of a shortcut is there (its entry, or an executable AppImage); cached per path.
bool shortcutIsPresent(const std::string& path) {
    static std::map<std::string, bool> cache;
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    const bool present = std::filesystem::path(path).extension() == ".desktop"
                             ? DesktopEntry::forShortcut(path).has_value()
                             : DesktopEntry::isAcceptedShortcutPath(path);
    // The size is tested before the insert, so the map can reach 257 entries; the next new path
    // then empties it and starts again with one.
    if (cache.size() > 256) cache.clear();
    cache[path] = present;
    return present;
}

}  // namespace

// Tries the icon named by the desktop entry, then the theme's generic executable icon. When
// neither exists the empty result is cached too, so a path without an icon is not searched again
// on each paint.
std::optional<WidgetIcon> shortcutIcon(const std::string& path) {
    static std::map<std::string, std::optional<WidgetIcon>> cache;
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    std::optional<WidgetIcon> icon;
    if (const auto entry = DesktopEntry::forShortcut(path); entry && !entry->icon.empty()) {
        const QIcon found = desktopEntryIcon(entry->icon);
        if (!found.isNull()) icon = found;
    }
    if (!icon) {
        const QIcon fallback = QIcon::fromTheme("application-x-executable");
        if (!fallback.isNull()) icon = fallback;
    }
    if (cache.size() > 256) cache.clear();
    cache[path] = icon;
    return icon;
}

std::vector<QRectF> PanelShortcutView::iconFrames(const QRectF& frame) const {
    std::vector<QRectF> frames;
    const auto count = static_cast<double>(model.urls.size());
    if (count == 0) return frames;
    const double top = frame.top() + 1;
    // Gaps between the icons, and at both ends too when centred.
    const double gaps = model.center ? count + 1 : std::max(1.0, count - 1);
    // With three icons in a width of 200, 140 is left over. Centred, it splits into four gaps of
    // 35 and the icons start at 35, 90 and 145; otherwise into two gaps of 70, with starts at 0,
    // 90 and 180. When the icons need more than the width, the gap stops at 0 and they run on past
    // the right edge.
    const double gap = std::max(0.0, (frame.width() - count * kIconSide) / gaps);
    double x = frame.left() + (model.center ? gap : 0);
    if (!model.center && count == 1) x = frame.left();
    for (std::size_t i = 0; i < model.urls.size(); ++i) {
        frames.emplace_back(x, top, kIconSide, kIconSide);
        x += kIconSide + gap;
    }
    return frames;
}

PaintStack PanelShortcutView::panel(const WidgetPaintContext& context) const {
    PaintStack stack;
    if (model.urls.empty()) {
        stack.add(kRowHeight, [context](QPainter& painter, const QRectF& frame) {
            painter.save();
            painter.setFont(PanelText::titleFont(context));
            painter.setPen(PanelText::secondary(context));
            painter.drawText(frame, Qt::AlignCenter, QString::fromStdString(LocalizedText::text("no_shortcuts", "No shortcuts.")));
            painter.restore();
        });
        return stack;
    }
    // The closure owns a copy of the model and computes the frames from it, so frames[i] and
    // urls[i] belong together even if the live model changes before painting.
    const ShortcutWidget copy = model;
    stack.add(kRowHeight, [copy, context](QPainter& painter, const QRectF& frame) {
        const auto frames = PanelShortcutView{copy}.iconFrames(frame);
        const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        const QSize pixels(static_cast<int>(kIconSide * scale), static_cast<int>(kIconSide * scale));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto icon = shortcutIcon(copy.urls[i].path);
            const QPixmap pixmap = icon ? icon->pixmap(pixels) : QPixmap();
            if (pixmap.isNull()) {
                // An application without an icon: the shortcut symbol in an accent circle; one that is gone:
                // a question mark there.
                const bool present = shortcutIsPresent(copy.urls[i].path);
                paintWidgetIcon(painter, frames[i], std::nullopt,
                                present ? std::optional<std::string>("arrow.up.forward.app") : std::nullopt,
                                std::nullopt, context);
                continue;
            }
            // A soft shadow two points below the icon.
            painter.save();
            painter.setOpacity(0.15);
            // QPixmap shares its data until written to, so painting on this copy detaches it and
            // the icon keeps its colours.
            QPixmap shadow = pixmap;
            {
                // SourceIn keeps the icon's alpha and replaces its colour, giving a black
                // silhouette. The block ends this painter before the pixmap is drawn, as a pixmap
                // should not be painted on while it is a source.
                QPainter tint(&shadow);
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(shadow.rect(), Qt::black);
            }
            painter.drawPixmap(frames[i].translated(0, 2), shadow, QRectF(shadow.rect()));
            painter.restore();
            painter.drawPixmap(frames[i], pixmap, QRectF(pixmap.rect()));
        }
    });
    return stack;
}

// Each icon is hit four points beyond its edges: one at 35 to 55 answers from 31 to 59. Where gaps
// are under eight points these areas overlap and the earlier shortcut wins. A preview answers
// nothing.
std::optional<ShortcutWidget::URLOption> PanelShortcutView::urlAt(const QRectF& frame, const QPointF& point,
                                                                  bool previewMode) const {
    if (previewMode) return std::nullopt;
    const auto frames = iconFrames(frame);
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].adjusted(-4, -4, 4, 4).contains(point)) return model.urls[i];
    return std::nullopt;
}

std::string PanelShortcutView::helpText(const ShortcutWidget::URLOption& option) {
    // The extension stays in the text, so a path ending in editor.desktop shows as
    // "editor.desktop".
    return std::filesystem::path(option.path).filename().string();
}

}  // namespace korvel
