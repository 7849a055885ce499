/*
 * Shows a Markdown file as a card inside a scroll area of fixed size. The constructor builds the
 * nesting of backdrop, card and MarkdownView with the card hidden; showEvent reads the file, hands
 * over the text and reveals the card. The Markdown view takes the full height of its text, so
 * scrolling happens only in this outer area.
 */
#include "BrenlowProduct/About/AcknowledgementsView.hpp"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

#include "BrenlowProduct/About/MarkdownView.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace brenlow {

namespace {

constexpr int margin = 16;

/// The card behind the text: a rounded rectangle of radius 8 in the quaternary fill.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(shape, platform::systemcolor::resolve(platform::SystemColor::quaternarySystemFill));
    }
};

/// The scroll area's content: the window's background under the card.
class Backdrop final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), platform::palettecolor::resolve(platform::PaletteColor::windowBackground));
    }
};

}  // namespace

AcknowledgementsView::AcknowledgementsView(QString path, QWidget* parent)
    : QScrollArea(parent), path_(std::move(path)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The text's 500, a margin of 16 on both sides inside the card and again outside it, and room
    // for the scroll bar: with a bar 14 wide, 500 + 64 + 14 = 578. The reserved room keeps the bar
    // from covering the card, as there is no horizontal scrolling.
    setFixedSize(contentWidth + 4 * margin + style()->pixelMetric(QStyle::PM_ScrollBarExtent), viewHeight);

    auto* backdrop = new Backdrop;
    auto* outer = new QVBoxLayout(backdrop);
    outer->setContentsMargins(margin, margin, margin, margin);
    card_ = new Card(backdrop);
    card_->setFixedWidth(contentWidth + 2 * margin);
    auto* inner = new QVBoxLayout(card_);
    inner->setContentsMargins(margin, margin, margin, margin);
    markdown_ = new MarkdownView(card_);
    inner->addWidget(markdown_, 0, Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(card_, 0, Qt::AlignHCenter | Qt::AlignTop);
    outer->addStretch(1);
    card_->hide();  // nothing to show until the text is read
    setWidget(backdrop);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Acknowledgements"));
}

// Reads until it succeeds once: after a failure text_ stays unset and the next showing tries
// again, while an empty file counts as read.
void AcknowledgementsView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    if (text_) return;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    // readAll() reports no failure itself, so a partly read file is caught here and not shown.
    if (file.error() != QFileDevice::NoError) return;
    text_ = bytes.toStdString();
    markdown_->setMarkdown(*text_, contentWidth);
    card_->show();
}

}  // namespace brenlow
