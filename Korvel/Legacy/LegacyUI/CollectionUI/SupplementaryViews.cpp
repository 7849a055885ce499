/*
 * Builds the section headers, footers and separators of a collection view and paints their text.
 * Each constructor creates the child label and line once, setup() replaces only what the model
 * carries, and resizeEvent() places the children by hand, since no layout manager is used.
 * SystemLabel stores no broken lines: it splits its text again at the current width on each paint.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"

#include <QPainter>
#include <QStyle>

#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel {

namespace {

using platform::SystemColor;

// The line is a child of parent, so Qt deletes it with the view. The colour is handed over as a
// function, not a value, so it can be resolved again after a change of appearance. Position and
// thickness come from the caller's resizeEvent().
brenlow::BackgroundView* makeSeparator(QWidget* parent) {
    auto* line = new brenlow::BackgroundView(parent);
    line->setWantsLayer(false);
    line->setBackgroundColorProvider([] { return platform::systemcolor::resolve(SystemColor::separator); });
    line->update();
    return line;
}

// Works on a copy of the widget's font: family and other traits carry over, and the widget itself
// keeps its font.
QFont fontOf(const QWidget* w, int pixelSize, QFont::Weight weight) {
    QFont f = w->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

}  // namespace

// Headers and footers title sections by what they list (disks, applications, folders).
SystemLabel::SystemLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

// Negative values become 0, which lifts the limit: -3 acts like 0.
void SystemLabel::setMaximumNumberOfLines(int lines) {
    maxLines_ = std::max(0, lines);
    update();
}

// Breaks the text anew on each call, so the answer is meaningful only once the label has its final
// width and font.
int SystemLabel::displayedLineCount() const {
    return static_cast<int>(items::breakLines(text(), font(), width(), maxLines_).size());
}

// The width is that of the whole text on one line. The height reserves room for the full limit
// even if the text is shorter: with a limit of 2 and a line height of 15 it is 30; without a limit
// it counts one line.
QSize SystemLabel::sizeHint() const {
    QFontMetrics m(font());
    return {m.horizontalAdvance(text()), m.height() * std::max(1, maxLines_ == 0 ? 1 : maxLines_)};
}

// Replaces QLabel's own painting entirely, so only plain text in a system colour appears.
void SystemLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(platform::systemcolor::resolve(secondary_ ? SystemColor::secondaryLabel : SystemColor::label));
    p.setFont(font());
    // Without word wrap the limit is ignored and one line is drawn.
    const QStringList lines = items::breakLines(text(), font(), width(), wordWrap() ? maxLines_ : 1);
    const QFontMetricsF m(font());
    const double total = m.height() * static_cast<double>(lines.size());
    // For a height of 41 and two lines of 15, y starts at 11 for bottom, 0 for top and 5.5 for
    // centre.
    double y = (alignment() & Qt::AlignBottom) ? height() - total
               : (alignment() & Qt::AlignTop)  ? 0
                                               : (height() - total) / 2;
    // Each line where the label's alignment puts it: left, centred or right (mirrored for right-to-left).
    Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    // Justified text carries none of these three flags and is drawn from the left.
    if (!(horizontal & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter))) horizontal = Qt::AlignLeft;
    for (const QString& line : lines) {
        p.drawText(QRectF(0, y, width(), m.height()), static_cast<int>(horizontal | Qt::AlignVCenter), line);
        y += m.height();
    }
}

CollectionHeaderView::CollectionHeaderView(QWidget* parent) : CollectionReusableView(parent) {
    titleLabel = new SystemLabel(this);
    titleLabel->setFont(fontOf(this, 20, QFont::Bold));
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    separatorView = makeSeparator(this);
}

// A missing title becomes empty text, so a reused view does not keep the previous section's title.
void CollectionHeaderView::setup(const Model& model) {
    titleLabel->setText(QString::fromStdString(model.title.value_or("")));
}

// Hides only the line; the title keeps its place because resizeEvent() does not depend on it.
void CollectionHeaderView::setSeparatorVisible(bool visible) { separatorView->setVisible(visible); }

// At a height of 49 the line takes the top row and the title gets 33, with 8 free above and below.
void CollectionHeaderView::resizeEvent(QResizeEvent*) {
    separatorView->setGeometry(0, 0, width(), 1);
    titleLabel->setGeometry(0, 8, width(), height() - 16);
}

SmallHeaderView::SmallHeaderView(QWidget* parent) : CollectionReusableView(parent) {
    titleLabel = new SystemLabel(this);
    titleLabel->setFont(fontOf(this, 13, QFont::DemiBold));
    titleLabel->setSecondary(true);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    separatorView = makeSeparator(this);
}

void SmallHeaderView::setup(const Model& model) { titleLabel->setText(QString::fromStdString(model.title.value_or(""))); }

void SmallHeaderView::setSeparatorVisible(bool visible) { separatorView->setVisible(visible); }

// At a height of 42 the title spans 6 to 34, leaving 8 below.
void SmallHeaderView::resizeEvent(QResizeEvent*) {
    separatorView->setGeometry(0, 0, width(), 1);
    titleLabel->setGeometry(4, 6, width() - 8, height() - 14);
}

SmallFooterView::SmallFooterView(QWidget* parent) : CollectionReusableView(parent) {
    titleLabel = new SystemLabel(this);
    titleLabel->setFont(fontOf(this, 12, QFont::Normal));
    titleLabel->setSecondary(true);
    // Needed for the two-line limit from setup() to count, as paintEvent() draws one line without
    // it.
    titleLabel->setWordWrap(true);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SmallFooterView::setup(const Model& model) {
    titleLabel->setText(QString::fromStdString(model.title.value_or("")));
    titleLabel->setMaximumNumberOfLines(2);
}

void SmallFooterView::resizeEvent(QResizeEvent*) { titleLabel->setGeometry(4, 8, width() - 8, height() - 12); }

SidebarMenuHeaderView::SidebarMenuHeaderView(QWidget* parent) : CollectionReusableView(parent) {
    titleLabel = new SystemLabel(this);
    titleLabel->setFont(fontOf(this, 11, QFont::DemiBold));
    titleLabel->setSecondary(true);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

void SidebarMenuHeaderView::setup(const Model& model) { titleLabel->setText(QString::fromStdString(model.title)); }

void SidebarMenuHeaderView::resizeEvent(QResizeEvent*) { titleLabel->setGeometry(12, 4, width() - 24, height() - 8); }

SeparatorSupplementaryView::SeparatorSupplementaryView(QWidget* parent) : CollectionReusableView(parent) {
    separatorView = makeSeparator(this);
}

// Integer division centres the line and rounds up towards the top: a height of 10 gives y = 4.
void SeparatorSupplementaryView::resizeEvent(QResizeEvent*) {
    separatorView->setGeometry(0, (height() - 1) / 2, width(), 1);
}

}  // namespace korvel
