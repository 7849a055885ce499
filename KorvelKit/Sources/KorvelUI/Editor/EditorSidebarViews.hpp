/*
 * Gives the side column its drawing helpers and the row widget of its panel list. A row paints
 * from fields that its owner writes, and reports clicks and keys through two optional callbacks.
 * It asks for a new switch state but does not store it, so the picture follows the owner's data.
 * The helpers take the dark flag as an argument and keep no state. Rows find their neighbours for
 * the arrow keys through their common parent, so the rows of a list must be children of one
 * widget.
 */
#pragma once

// What the side column, the widget library and their screen-reader views share: the column's metrics, colours,
// fonts and symbols, and the row of the panel list.

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <cmath>

#include "BrenlowCore/Controls/SwitchStyle.hpp"
#include "KorvelUI/Editor/EditorSidebar.hpp"
#include "KorvelUI/Panel/PanelBackgrounds.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel::sidebar {

inline constexpr double kTileSpacing = 12;
inline constexpr double kTileHeight = 78;
inline constexpr double kGroupHeaderHeight = 18;

// The opacity multiplies the alpha the palette colour already has: a colour of alpha 0.5 asked for
// at 0.5 comes out at 0.25.
inline QColor named(platform::PaletteColor color, bool dark, double opacity = 1) {
    QColor colour = platform::palettecolor::resolve(color, dark);
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

inline QColor textColour(bool dark, double opacity = 1) { return named(platform::PaletteColor::primaryText, dark, opacity); }

inline QFont systemFont(double points, QFont::Weight weight = QFont::Normal) {
    QFont font = QApplication::font();
    font.setPointSizeF(points * 0.75);  // points of the design are pixels at 1x
    // Qt keeps one size unit at a time, so this pixel size replaces the point size set above; 15
    // gives a font of 15 pixels.
    font.setPixelSize(static_cast<int>(std::lround(points)));
    font.setWeight(weight);
    return font;
}

inline QString panelSymbol(PanelItemKind kind) {
    switch (kind) {
    case PanelItemKind::cpuGpu: return QStringLiteral("squareshape.dashed.squareshape");
    case PanelItemKind::memory: return QStringLiteral("memorychip");
    case PanelItemKind::storage: return QStringLiteral("externaldrive");
    case PanelItemKind::network: return QStringLiteral("antenna.radiowaves.left.and.right");
    case PanelItemKind::sensors: return QStringLiteral("thermometer");
    case PanelItemKind::power: return QStringLiteral("bolt.circle");
    case PanelItemKind::combined: return QStringLiteral("rectangle.split.2x1");
    case PanelItemKind::custom: return QStringLiteral("rectangle.portrait");
    }
    // Reached only by a value outside the cases above. With no default label, a compiler can warn
    // when a new kind has no symbol.
    return {};
}

// A name without an image still leaves a mark: a rounded square 3 pixels in from each side, so 16
// by 16 in a 22 by 22 rectangle.
inline void paintSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& colour) {
    if (platform::SymbolImage::exists(name)) platform::SymbolImage::paint(painter, name, rect, colour);
    else painter.fillPath(panelShape(rect.adjusted(3, 3, -3, -3), 3), colour);
}

/// Installs, once, the screen readers' view of the rows and the library.
void installEditorAccessibility();

// One row of the side column: symbol, title, optional switch; selected rows get a soft wash.
class SidebarRow : public QWidget {
public:
    SidebarRow(QString title, QString symbol, bool hasSwitch, QWidget* parent)
        : QWidget(parent), title_(std::move(title)), symbol_(std::move(symbol)), hasSwitch_(hasSwitch) {
        setFixedHeight(42);
        setCursor(Qt::PointingHandCursor);
        // Reads the member, because the parameter of nearly the same name has already been moved
        // from.
        setObjectName(QStringLiteral("sidebarRow:") + title_);
        setAccessibleName(title_);
        installEditorAccessibility();
        // Tab reaches every row; Up and Down go to the row above or below.
        setFocusPolicy(Qt::StrongFocus);
        ring_ = new platform::FocusRing(this, 5);
    }
    const QString& title() const { return title_; }
    bool hasSwitch() const { return hasSwitch_; }
    // Asks about the ring's own hidden flag, so the answer does not depend on whether the window
    // is on screen.
    bool showsFocusRing() const { return !ring_->isHidden(); }
    // Passes on the wanted state and leaves the field as it was; the owner has to write it back.
    void toggle() {
        if (hasSwitch_ && onToggle) onToggle(!on);
    }
    void choose() {
        if (onSelection) onSelection();
    }
    std::function<void()> onSelection;
    std::function<void(bool)> onToggle;
    // Painting goes by the wash and not by this flag, so change it through setSelected.
    bool selected = false;
    // This and the dark flag are plain fields: writing one does not repaint the row.
    bool on = false;
    bool dark = false;
    // The row is made afresh with each change of the list: the wash fades from how the row looked before.
    void setSelected(bool now, bool before) {
        selected = now;
        // Puts the old look in place without animation, so that the fade below has a starting
        // point; a row losing its selection starts at 1 and fades to 0.
        wash_.set(before ? 1.0 : 0.0, std::nullopt);
        if (now != before) wash_.set(now ? 1.0 : 0.0, platform::ViewAnimation::easeOut(0.15));
    }
    double wash() const { return wash_.value(); }

    // Used for painting and for hit testing, so the two agree. A row 270 wide and 42 high has its
    // switch at x 226, y 11.
    QRectF switchRect() const { return QRectF(width() - 10 - 34, (height() - 20) / 2.0, 34, 20); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(rect()).adjusted(0, 1, 0, -1);
        const double wash = std::clamp(wash_.value(), 0.0, 1.0);
        if (wash > 0)
            painter.fillPath(panelShape(row, 5), named(platform::PaletteColor::selectionWash, dark, wash));
        // Text and symbol strengthen together with the wash: 0.85 at rest, 0.925 halfway, 1 when
        // selected.
        const QColor colour = textColour(dark, 0.85 + 0.15 * wash);
        paintSymbol(painter, symbol_, QRectF(10, (height() - 22) / 2.0, 22, 22), colour);
        painter.setFont(systemFont(15));
        painter.setPen(colour);
        // In a row 270 wide the title ends at 218 with a switch and at 260 without, leaving 178 or
        // 220 pixels before it is elided.
        const double right = hasSwitch_ ? switchRect().left() - 8 : width() - 10;
        painter.drawText(QRectF(40, 0, right - 40, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(title_, Qt::ElideRight, int(right - 40)));
        if (hasSwitch_) {
            platform::AppearanceScope scope(dark ? platform::Appearance::darkAppearance() : platform::Appearance::light());
            brenlow::SwitchStyle::paint(painter, switchRect(), on ? 1 : 0, isEnabled());
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Space:
                if (hasSwitch_) toggle();
                else choose();
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                choose();
                break;
            case Qt::Key_Up:
            case Qt::Key_Down:
                // Accepted even at the first or last row, where the focus stays put, so the key
                // does not go on to a parent.
                focusNeighbour(event->key() == Qt::Key_Down);
                break;
            default:
                QWidget::keyPressEvent(event);
                return;
        }
        event->accept();
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason) ring_->showAround(rect().adjusted(0, 1, 0, -1));
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        ring_->hide();
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A row that already has the focus gets no new focus event from a click, so the ring is
        // taken away here.
        ring_->hide();
        QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
        // The release point decides. The switch's target is 42 by 32, larger than its picture, and
        // a click there does not also choose the row.
        if (hasSwitch_ && switchRect().adjusted(-4, -6, 4, 6).contains(event->position())) {
            if (onToggle) onToggle(!on);
        } else if (onSelection) {
            onSelection();
        }
    }

private:
    // Goes by the parent's child list, which is in order of creation unless a child is raised or
    // lowered. Hidden rows are passed over, and there is no wrapping at the ends.
    void focusNeighbour(bool down) {
        if (!parentWidget()) return;
        // The rows have no meta-object of their own, so they are told apart by their type.
        std::vector<SidebarRow*> rows;
        for (QObject* child : parentWidget()->children())
            if (auto* row = dynamic_cast<SidebarRow*>(child); row && row->isVisible()) rows.push_back(row);
        const auto at = std::find(rows.begin(), rows.end(), this);
        if (at == rows.end()) return;
        // A Tab reason, not a mouse one, makes the next row show its ring in focusInEvent.
        if (down && at + 1 != rows.end()) (*(at + 1))->setFocus(Qt::TabFocusReason);
        if (!down && at != rows.begin()) (*(at - 1))->setFocus(Qt::BacktabFocusReason);
    }

    QString title_;
    QString symbol_;
    bool hasSwitch_;
    platform::FocusRing* ring_;
    platform::AnimatedValue<double> wash_{0.0, [this] { update(); }};
};

}  // namespace korvel::sidebar
