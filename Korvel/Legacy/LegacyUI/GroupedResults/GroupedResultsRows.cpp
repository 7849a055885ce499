/*
 * Shows one entry of an outline as child widgets in a horizontal layout and paints the tile behind
 * a chosen row. The constructor builds the widgets once; setup, setIcon and setIndentationLevel
 * then each overwrite their own part, so a row can be filled again for another entry. Clicks leave
 * through checkClicked and disclosureClicked, and the arrow turns only when setup next gets a
 * model with a changed expanded flag.
 */
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsRows.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/PlainText.hpp"

namespace korvel {

namespace {
constexpr int kLeadingMargin = 4;
constexpr int kIconSide = 24;
}  // namespace

GroupedResultEntryItem::GroupedResultEntryItem()
    : disclosure_(new QToolButton(this)), checkButton_(new TriStateCheckBox(this)), imageView_(new QLabel(this)),
      textField_(items::makeLabel(this)), sizeLabel_(items::makeLabel(this, 0, QFont::Normal, platform::SystemColor::secondaryLabel)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kLeadingMargin, 0, 4, 0);
    layout->setSpacing(6);
    // The arrow is reached by the pointer; the keys expand with Right and Left on the row itself.
    disclosure_->setFocusPolicy(Qt::NoFocus);
    disclosure_->setAutoRaise(true);
    disclosure_->setArrowType(Qt::RightArrow);
    disclosure_->setFixedSize(16, 16);
    QSizePolicy keep = disclosure_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);  // rows without children keep the arrow's room: the boxes line up
    // sizePolicy() returned a copy, so the retained room takes effect only once the policy is set
    // back.
    disclosure_->setSizePolicy(keep);
    disclosure_->setAccessibleName(tr("Show contents"));
    // Tab goes to the list, whose keys choose rows (Space there previews the chosen entry); the box takes clicks.
    checkButton_->setFocusPolicy(Qt::NoFocus);
    imageView_->setFixedSize(kIconSide, kIconSide);
    items::makeElidable(textField_);
    sizeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizeLabel_->setFixedWidth(sizeColumnWidth);
    layout->addWidget(disclosure_);
    layout->addWidget(checkButton_);
    layout->addWidget(imageView_);
    layout->addWidget(textField_, 1);
    layout->addWidget(sizeLabel_);
    // The callbacks are looked up at the click, so the owner may assign or replace them after
    // construction; an empty one is skipped.
    QObject::connect(checkButton_, &QCheckBox::clicked, this, [this] {
        if (checkClicked) checkClicked();
    });
    QObject::connect(disclosure_, &QToolButton::clicked, this, [this] {
        if (disclosureClicked) disclosureClicked();
    });
}

void GroupedResultEntryItem::setup(const Model& model) {
    disclosure_->setVisible(model.expandable);
    disclosure_->setArrowType(model.expanded ? Qt::DownArrow : Qt::RightArrow);
    disclosure_->setAccessibleName(model.expanded ? tr("Hide contents") : tr("Show contents"));
    checkButton_->setState(model.selectionState);
    checkButton_->setAccessibleName(model.title);
    items::setElidedText(textField_, model.title);
    sizeLabel_->setText(model.size);
    setToolTip(model.toolTip.isEmpty() ? QString() : platform::plainToolTip(model.toolTip));
}

void GroupedResultEntryItem::setIcon(const QIcon& icon) {
    // A hidden label takes no room in the layout, so the name moves left when there is no icon.
    imageView_->setVisible(!icon.isNull());
    if (icon.isNull()) imageView_->clear();
    else imageView_->setPixmap(icon.pixmap(kIconSide, kIconSide));
}

void GroupedResultEntryItem::setIndentationLevel(int level) {
    level_ = std::max(0, level);
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The margin is computed from the level, not added to the last one, so repeated calls do not
    // pile up. Level 0 gives 4, level 2 gives 4 + 18 * 2 = 40.
    row->setContentsMargins(kLeadingMargin + static_cast<int>(indentationInset()) * level_, 0, 4, 0);
}

void GroupedResultEntryItem::setSelected(bool selected) {
    CollectionViewItem::setSelected(selected);
    // Schedules the repaint in which paintEvent asks isSelected() again.
    update();
}

void GroupedResultEntryItem::paintEvent(QPaintEvent*) {
    if (!isSelected()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // Inset by one pixel on each side: a 300 by 40 row gets a 298 by 38 tile. The child widgets
    // are drawn after it, so they lie on top.
    tile.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    painter.fillPath(tile, platform::systemcolor::resolve(platform::SystemColor::unemphasizedSelectedContentBackground));
}

}  // namespace korvel
