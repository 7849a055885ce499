/*
 * Builds the card and text items of a collection view and fills them from their models. Each
 * constructor makes the widget tree once, and setup() only writes new content into it, so one item
 * can show many models in turn. Most content goes through the shared items helpers into labels.
 * Two items keep a QImage of their own instead: one lends it to a small painting widget, the other
 * draws it in its own paintEvent(), and both must request a repaint after changing it.
 */
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/CardItems.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "BrenlowKit/Sources/BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ViewHelpers.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace korvel::items {

using platform::SystemColor;

namespace {
// Draws an image to cover a rectangle, cropped where it does not fit.
void drawCovering(QPainter& painter, const QImage& image, const QRectF& target) {
    // Also keeps the divisions below from meeting a zero width or height.
    if (image.isNull() || target.isEmpty()) return;
    // The image is scaled in thought until it covers the target, then the visible middle is mapped
    // back to image pixels. For a 400 x 200 image and a 100 x 100 target, scaled is 200 x 100 and
    // source becomes x 100, y 0, 200 x 200: the central square.
    const QSizeF scaled = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF source((scaled.width() - target.width()) / 2 * image.width() / scaled.width(),
                        (scaled.height() - target.height()) / 2 * image.height() / scaled.height(),
                        target.width() * image.width() / scaled.width(), target.height() * image.height() / scaled.height());
    painter.drawImage(target, image, source);
}
// The thumbnail's picture: fitted inside its area, centred.
class FittedImage final : public QWidget {
public:
    // The image is borrowed, not copied, so it must outlive each paint of this widget.
    FittedImage(const QImage* image, QWidget* parent) : QWidget(parent), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (image_->isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Keeps the proportions and also enlarges small images. A 200 x 100 image in a 100 x 100
        // area becomes 100 x 50, drawn from y = 25.
        const QSizeF fitted = QSizeF(image_->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                          *image_);
    }

private:
    // Not owned. It is read at each paint, so the owner can assign a new image and call update()
    // without telling this widget more.
    const QImage* image_;
};
}  // namespace

// Lays out image, texts and badge from left to right; the text column has the only stretch and so
// takes the width left over.
CardViewItem::CardViewItem() {
    backgroundView_ = makeCard(*this);
    auto* layout = new QHBoxLayout(backgroundView_);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    imageView_ = new QLabel(backgroundView_);
    imageView_->setFixedSize(44, 44);
    imageView_->setAlignment(Qt::AlignCenter);
    layout->addWidget(imageView_);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    titleLabel_ = items::makeLabel(backgroundView_, 13, QFont::DemiBold);
    subtitleLabel_ = items::makeLabel(backgroundView_, 0, QFont::Normal, SystemColor::secondaryLabel);
    items::setMaximumLines(titleLabel_, 2);
    items::setMaximumLines(subtitleLabel_, 2);
    // This stretch and the one after the subtitle share the spare height, which keeps the texts
    // vertically centred.
    column->addStretch();
    column->addWidget(titleLabel_);
    column->addWidget(subtitleLabel_);
    column->addStretch();
    layout->addLayout(column, 1);
    badgeView_ = new brenlow::BackgroundView(backgroundView_);
    badgeView_->setFixedHeight(20);
    items::setDynamicBackground(*badgeView_, platform::DynamicColor(SystemColor::controlAccent));
    // Half the height gives fully round ends: 20 / 2 = 10. It must follow setFixedHeight(),
    // because maximumHeight() is Qt's very large default until then.
    badgeView_->setCornerRadius(badgeView_->maximumHeight() / 2.0);
    badgeView_->setRoundedCorners(platform::allCorners);
    auto* badgeLayout = new QHBoxLayout(badgeView_);
    badgeLayout->setContentsMargins(8, 0, 8, 0);
    badgeLabel_ = items::makeLabel(badgeView_, 9, QFont::DemiBold);
    QPalette palette = badgeLabel_->palette();
    // Fixed white in place of a system label colour, since the text sits on the accent colour.
    palette.setColor(QPalette::WindowText, Qt::white);
    badgeLabel_->setPalette(palette);
    badgeLayout->addWidget(badgeLabel_);
    layout->addWidget(badgeView_, 0, Qt::AlignTop);
}

void CardViewItem::setup(const Model& model) {
    items::showText(titleLabel_, model.title);
    items::showText(subtitleLabel_, model.subtitle);
    items::showImage(imageView_, model.image);
    items::showText(badgeLabel_, model.badgeText);
    // Hides the whole badge, not just its text, so no empty pill remains. Only an unset value
    // counts: an empty string still shows the badge.
    badgeView_->setHidden(!model.badgeText);
}

BadgeCardViewItem::BadgeCardViewItem() {
    backgroundView_ = makeCard(*this);
    auto* layout = new QHBoxLayout(backgroundView_);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(16);
    badgeContainer_ = new QWidget(backgroundView_);
    badgeContainer_->setFixedSize(64, 64);
    auto* badgeLayout = new QVBoxLayout(badgeContainer_);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    // setFixedSize() above has already resized the container, so size() is 64 x 64 here. Asking
    // earlier would pass on a size that is not final.
    badgeView_ = new LargeBadgeView(badgeContainer_, badgeContainer_->size());
    badgeLayout->addWidget(badgeView_);
    layout->addWidget(badgeContainer_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    titleLabel_ = items::makeLabel(backgroundView_, 13, QFont::DemiBold);
    descriptionLabel_ = items::makeLabel(backgroundView_, 0, QFont::Normal, SystemColor::secondaryLabel);
    items::setMaximumLines(descriptionLabel_, 3);
    column->addStretch();
    column->addWidget(titleLabel_);
    column->addWidget(descriptionLabel_);
    column->addStretch();
    layout->addLayout(column, 1);
}

// The badge model is not optional, so the badge is set up again on each call.
void BadgeCardViewItem::setup(const Model& model) {
    items::showText(titleLabel_, model.title);
    items::showText(descriptionLabel_, model.description);
    badgeView_->setup(model.badgeModel);
}

LargeThumbnailViewItem::LargeThumbnailViewItem() {
    backgroundView_ = makeCard(*this);
    auto* layout = new QVBoxLayout(backgroundView_);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(1);
    // Hands over the address of the member, not its content; setup() later assigns to that same
    // member.
    imageView_ = new FittedImage(&image_, backgroundView_);
    // With the only stretch, the picture gets all the height that the margins, spacing and texts
    // leave.
    layout->addWidget(imageView_, 1);
    layout->addSpacing(8);
    titleLabel_ = items::makeLabel(backgroundView_, 12, QFont::DemiBold);
    subtitleLabel_ = items::makeLabel(backgroundView_, 10, QFont::Normal, SystemColor::secondaryLabel);
    layout->addWidget(titleLabel_);
    layout->addWidget(subtitleLabel_);
}

void LargeThumbnailViewItem::setup(const Model& model) {
    items::showText(titleLabel_, model.title);
    items::showText(subtitleLabel_, model.subtitle);
    // Without an image the member becomes a null QImage, which FittedImage does not draw, so a
    // previous picture disappears.
    image_ = model.image.value_or(QImage());
    // The child cannot notice that the image behind its pointer changed, so the repaint is
    // requested here.
    imageView_->update();
}

HeroViewItem::HeroViewItem() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(2);
    // Pushes the texts to the bottom. The space this leaves on top is where paintEvent() draws the
    // image.
    layout->addStretch(1);
    detailLabel_ = items::makeLabel(this, 10, QFont::DemiBold, SystemColor::secondaryLabel);
    titleLabel_ = items::makeLabel(this, 15, QFont::Bold);
    descriptionLabel_ = items::makeLabel(this, 0, QFont::Normal, SystemColor::secondaryLabel);
    items::setMaximumLines(titleLabel_, 2);
    items::setMaximumLines(detailLabel_, 1);
    items::setMaximumLines(descriptionLabel_, 2);
    layout->addWidget(detailLabel_);
    layout->addWidget(titleLabel_);
    layout->addWidget(descriptionLabel_);
}

void HeroViewItem::setup(const Model& model) {
    image_ = model.image;
    items::showText(titleLabel_, model.title);
    items::showText(detailLabel_, model.detail);
    items::showText(descriptionLabel_, model.description);
    // The image is no widget property, so Qt would not repaint for it by itself.
    update();
}

void HeroViewItem::paintEvent(QPaintEvent*) {
    // The image fills the space above the texts, its top corners rounded (10 points, continuous look).
    const int textTop = detailLabel_->geometry().top() - 8;
    // The picture's height follows from the layout: with the detail label at y = 150 it is 142,
    // leaving a gap of 8. Nothing is drawn if the texts leave no room.
    if (image_.isNull() || textTop <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(0, 0, width(), textTop);
    QPainterPath clip;
    // Runs from the bottom left up and round to the bottom right. The two curves round the top
    // corners, while the bottom ones stay square.
    clip.moveTo(0, target.bottom());
    clip.lineTo(0, 10);
    clip.quadTo(0, 0, 10, 0);
    clip.lineTo(target.right() - 10, 0);
    clip.quadTo(target.right(), 0, target.right(), 10);
    clip.lineTo(target.right(), target.bottom());
    clip.closeSubpath();
    // Has to be set before drawing, as a clip affects only what is painted after it.
    painter.setClipPath(clip);
    drawCovering(painter, image_, target);
}

ArticleViewItem::ArticleViewItem() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    titleLabel_ = items::makeLabel(this, 15, QFont::DemiBold);
    contentLabel_ = items::makeLabel(this, 0, QFont::Normal, SystemColor::secondaryLabel);
    contentLabel_->setWordWrap(true);
    contentLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(titleLabel_);
    // The text block takes the remaining height, and its top alignment keeps short text right
    // under the title.
    layout->addWidget(contentLabel_, 1);
}

void ArticleViewItem::setup(const Model& model) {
    items::showTextOrHide(titleLabel_, model.title);
    items::showTextOrHide(contentLabel_, model.text);
}

}  // namespace korvel::items
