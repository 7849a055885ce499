/*
 * Builds a row of icons, a title and two buttons, and refills it from a model. The constructor
 * makes the lasting widgets once; setup() may run again at any time, as it empties the icon row
 * before filling it. Clicks pass through deletePress() and cancelPress(), which run the owner's
 * callbacks unless busy_ is set.
 */
#include "Korvel/Legacy/LegacyUI/GroupedResults/LoginItemDeleteView.hpp"

#include <vector>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

LoginItemDeleteView::LoginItemDeleteView(QWidget* parent)
    : QWidget(parent), icons_(new QHBoxLayout), title_(new QLabel(this)),
      cancel_(new QPushButton(QString::fromStdString(LocalizedString::generalActionCancel()), this)),
      delete_(new QPushButton(QString::fromStdString(LocalizedString::generalActionDelete()), this)) {
    setObjectName("LoginItemDeleteView");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 12, 14, 12);
    layout->setSpacing(12);
    icons_->setSpacing(4);
    layout->addLayout(icons_);
    QFont font = title_->font();
    font.setWeight(QFont::DemiBold);
    title_->setFont(font);
    // The title comes from the model; plain text keeps one that looks like markup from being
    // rendered as such.
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName("deleteTitle");
    layout->addWidget(title_, 1);
    layout->addWidget(cancel_);
    layout->addWidget(delete_);
    delete_->setDefault(true);
    connect(delete_, &QPushButton::clicked, this, [this] { deletePress(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelPress(); });
    setMinimumWidth(sheetWidth);
}

// Also callable without a click, so it tests busy_ itself rather than rely on the disabled button.
// An unset callback is skipped, since calling an empty std::function throws.
void LoginItemDeleteView::deletePress() {
    if (!busy_ && callbacks.deleteAction) callbacks.deleteAction();
}

void LoginItemDeleteView::cancelPress() {
    if (!busy_ && callbacks.cancelAction) callbacks.cancelAction();
}

void LoginItemDeleteView::setBusy(bool busy) {
    busy_ = busy;
    delete_->setEnabled(!busy);
    cancel_->setEnabled(!busy);
    delete_->setText(QString::fromStdString(busy ? LocalizedString::generalDeleting() : LocalizedString::generalActionDelete()));
}

QLabel* LoginItemDeleteView::exceedingLabel() {
    if (!exceeding_) {
        exceeding_ = new QLabel(this);
        exceeding_->setTextFormat(Qt::PlainText);
        exceeding_->setWordWrap(false);
        exceeding_->setMinimumSize(23, 16);
        exceeding_->setForegroundRole(QPalette::WindowText);
        exceeding_->hide();
    }
    return exceeding_;
}

// The label lives on between refills, so its existence proves nothing; indexOf() gives -1 when it
// is not in the row.
bool LoginItemDeleteView::showsExceedingCount() const { return exceeding_ && icons_->indexOf(exceeding_) >= 0; }

void LoginItemDeleteView::setup(const Model& model) {
    model_ = model;
    title_->setText(model.title);
    // The row is rebuilt from scratch; the count label is kept for the next time.
    if (exceeding_) {
        // Must come before the loop below, which deletes each widget still in the row and would
        // leave exceeding_ dangling.
        icons_->removeWidget(exceeding_);
        exceeding_->hide();
    }
    while (auto* item = icons_->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so both go, the widget first because
        // it is reached through the item.
        delete item->widget();
        delete item;
    }
    iconCount_ = 0;
    // Only the icons that exist are drawn and counted: a missing one leaves no gap and is not in the "+N".
    std::vector<const QIcon*> present;
    for (const auto& icon : model.icons)
        if (!icon.isNull()) present.push_back(&icon);
    const int items = static_cast<int>(present.size());
    for (const QIcon* icon : present) {
        // With nine icons, seven are drawn and the eighth pass adds "+2" and stops. With exactly
        // seven the loop ends before this test can succeed.
        if (iconCount_ >= maxIconCount) {
            QLabel* more = exceedingLabel();
            more->setText(QStringLiteral("+%1").arg(items - maxIconCount));
            icons_->addWidget(more);
            more->show();
            break;
        }
        auto* label = new QLabel(this);
        label->setFixedSize(iconSide, iconSide);
        label->setPixmap(icon->pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));
        icons_->addWidget(label);
        ++iconCount_;
    }
}

}  // namespace korvel
