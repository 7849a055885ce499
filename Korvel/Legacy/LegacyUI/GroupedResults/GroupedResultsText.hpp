#pragma once

#include <cstdint>

#include <QString>

#include "KorvelKit/Sources/KorvelFoundation/Formatters/ValueText.hpp"

namespace korvel {

/// A byte count as the result screens show it: every unit allowed, file count style.
inline QString resultSizeText(std::uint64_t bytes) {
    return QString::fromStdString(byteCountString(bytes, platform::ByteCountFormatter::useAll,
                                                  platform::ByteCountFormatter::CountStyle::file, false));
}

}  // namespace korvel

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

#include "Platform/UI/Appearance/Appearance.hpp"

namespace korvel {

/// Rows whose check box stays visible on a dark base: the style's box outline is drawn from the window colour,
/// which a dark base swallows, so a light outline is drawn over it.
class ResultRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    static void outlineCheckBox(QPainter* painter, const QStyleOptionViewItem& option) {
        if (!(option.features & QStyleOptionViewItem::HasCheckIndicator)) return;
        if (!platform::Appearance::current().dark) return;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option.palette.color(QPalette::Text).darker(170), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        painter->restore();
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem full(option);
        initStyleOption(&full, index);
        outlineCheckBox(painter, full);
    }
};

}  // namespace korvel
