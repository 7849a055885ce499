/*
 * Lays out two texts for each side in a grid beside a delete button and hands a press of that
 * button to the callback its owner assigned. The texts come in through setup, which can run again
 * with others.
 */
#include "Korvel/Legacy/LegacyUI/Views/DeleteActionView.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

std::size_t DeleteActionView::Model::hashValue() const {
    std::size_t seed = 0;
    // Adding 1 to a present text's hash keeps a hash of 0 apart from an absent text, and
    // multiplying the seed before each step makes the order of the fields count.
    for (const auto* text : {&leftTitle, &leftDetail, &rightTitle, &rightDetail})
        seed = seed * 1000003u ^ (*text ? qHash(**text) + 1 : 0);
    return seed;
}

DeleteActionView::DeleteActionView(QWidget* parent)
    : QWidget(parent), leftTitle_(items::makeLabel(this, 13, QFont::DemiBold)),
      leftDetail_(items::makeLabel(this, 11, QFont::Normal, platform::SystemColor::secondaryLabel)),
      rightTitle_(items::makeLabel(this, 13, QFont::DemiBold)),
      rightDetail_(items::makeLabel(this, 11, QFont::Normal, platform::SystemColor::secondaryLabel)),
      delete_(new QPushButton(QString::fromStdString(LocalizedString::generalActionDelete()), this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setHorizontalSpacing(24);
    layout->setVerticalSpacing(2);
    layout->addWidget(leftTitle_, 0, 0);
    layout->addWidget(leftDetail_, 1, 0);
    layout->addWidget(rightTitle_, 0, 1);
    layout->addWidget(rightDetail_, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->addWidget(delete_, 0, 2, 2, 1, Qt::AlignVCenter);
    connect(delete_, &QPushButton::clicked, this, [this] { deletePress(); });
}

void DeleteActionView::deletePress() {
    // Calling an empty std::function throws, so a press before a callback is assigned does
    // nothing.
    if (didPressDelete) didPressDelete(true);
}

void DeleteActionView::setup(const Model& model) {
    // An absent text sets an empty one, which clears what an earlier setup left in the label.
    leftTitle_->setText(model.leftTitle.value_or(QString()));
    leftDetail_->setText(model.leftDetail.value_or(QString()));
    rightTitle_->setText(model.rightTitle.value_or(QString()));
    rightDetail_->setText(model.rightDetail.value_or(QString()));
}

}  // namespace korvel
