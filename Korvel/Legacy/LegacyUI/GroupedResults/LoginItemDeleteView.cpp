#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

LoginItemDeleteView::LoginItemDeleteView(QWidget* parent)
    : QWidget(parent), icons_(new QHBoxLayout), title_(new QLabel(this)),
      cancel_(new QPushButton(QString::fromStdString(LocalizedString::generalCancel()), this)),
      delete_(new QPushButton(QString::fromStdString(LocalizedString::generalDelete()), this)) {
    setObjectName("LoginItemDeleteView");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 12, 14, 12);
    layout->setSpacing(12);
    icons_->setSpacing(4);
    layout->addLayout(icons_);
    QFont font = title_->font();
    font.setWeight(QFont::DemiBold);
    title_->setFont(font);
    title_->setObjectName("deleteTitle");
    layout->addWidget(title_, 1);
    layout->addWidget(cancel_);
    layout->addWidget(delete_);
    delete_->setDefault(true);
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (callbacks.deleteAction) callbacks.deleteAction();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (callbacks.cancelAction) callbacks.cancelAction();
    });
    setMinimumWidth(sheetWidth);
}

void LoginItemDeleteView::setup(const Model& model) {
    title_->setText(model.title);
    while (auto* item = icons_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    iconCount_ = 0;
    const int extent = 28;
    for (const auto& icon : model.icons) {
        if (icon.isNull()) continue;
        if (iconCount_ == shownIcons) {
            auto* more = new QLabel(QStringLiteral("+%1").arg(static_cast<int>(model.icons.size()) - shownIcons), this);
            more->setForegroundRole(QPalette::PlaceholderText);
            icons_->addWidget(more);
            break;
        }
        auto* label = new QLabel(this);
        label->setPixmap(icon.pixmap(QSize(extent, extent), devicePixelRatioF()));
        label->setFixedSize(extent, extent);
        icons_->addWidget(label);
        ++iconCount_;
    }
}

}  // namespace korvel
