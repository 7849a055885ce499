/*
 * Builds three views from small models: a centred message with an optional picture, a title with
 * description and separator line, and a round badge. Each takes its model through setup(), which
 * overwrites what an earlier model left, so a view can be filled again. The models also compute
 * hashes from their fields; pictures count by their size alone, so equal hashes do not prove equal
 * models. The badge is drawn with masked gradient layers, the other two with labels in a vertical
 * layout.
 */
#include "Korvel/Legacy/LegacyUI/Views/StateViews.hpp"

#include <algorithm>

#include <QLabel>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/CollectionUI/SupplementaryViews.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/UI/Animation/Transaction.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Layers/GradientLayer.hpp"
#include "Platform/UI/Layers/ShapeLayer.hpp"

namespace korvel {

namespace {

// The seed is shifted into the result, so order counts: the same two values swapped generally give
// another hash. The arithmetic is unsigned and wraps on overflow.
std::size_t mix(std::size_t seed, std::size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

// A pointSize of 0 or less keeps the label's own size. The format is plain text, so markup in a
// string appears literally. The parent owns the label.
SystemLabel* makeSystemLabel(QWidget* parent, double pointSize, QFont::Weight weight, bool secondary) {
    auto* label = new SystemLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setSecondary(secondary);
    QFont font = label->font();
    if (pointSize > 0) font.setPointSizeF(pointSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

QString text(const std::optional<QString>& value) { return value.value_or(QString()); }

QString localized(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

// ---- EmptyStateView ----------------------------------------------------------------------------------------------

std::size_t EmptyStateView::Model::hashValue() const {
    std::size_t seed = qHash(title);
    seed = mix(seed, qHash(description));
    // The 1 keeps an image of size 0 by 0 apart from no image, which counts as 0. An image of 64
    // by 32 adds 64 × 31 + 32 + 1 = 2017, whatever its pixels are.
    return mix(seed, image ? static_cast<std::size_t>(image->width()) * 31 + static_cast<std::size_t>(image->height()) + 1 : 0);
}

// Only a missing text gets the localized default; an empty string is kept and shows as empty.
EmptyStateView::Model EmptyStateView::Model::make(std::optional<QString> title, std::optional<QString> description,
                                                 std::optional<QImage> image) {
    return {title.value_or(localized(LocalizedString::collectionEmptyTitle())),
            description.value_or(localized(LocalizedString::collectionEmptyDescription())), std::move(image)};
}

EmptyStateView::EmptyStateView(QWidget* parent)
    : QWidget(parent), imageView_(new QLabel(this)), titleLabel_(makeSystemLabel(this, 17, QFont::DemiBold, false)),
      descriptionLabel_(makeSystemLabel(this, 13, QFont::Normal, true)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    // This stretch and the equal one at the end keep the content in the vertical middle.
    layout->addStretch(1);
    imageView_->setAlignment(Qt::AlignCenter);
    // setup() scales the picture to this height, so it must stay fixed.
    imageView_->setFixedHeight(96);
    imageView_->hide();
    layout->addWidget(imageView_);
    layout->addSpacing(4);
    titleLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    titleLabel_->setWordWrap(true);
    titleLabel_->setMaximumNumberOfLines(2);
    descriptionLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setMaximumNumberOfLines(3);
    layout->addWidget(titleLabel_);
    layout->addWidget(descriptionLabel_);
    layout->addStretch(1);
}

void EmptyStateView::setup(const Model& model) {
    imageView_->setVisible(model.image.has_value());
    if (model.image) {
        const double ratio = devicePixelRatioF();
        // Scaled in device pixels to stay sharp: at a ratio of 2 the box is 192 pixels, and a 400
        // by 200 image becomes 192 by 96. With the ratio set on the pixmap it is then drawn 96 by
        // 48 points large.
        const int side = static_cast<int>(imageView_->height() * ratio);
        QPixmap pixmap = QPixmap::fromImage(model.image->scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        imageView_->setPixmap(pixmap);
    } else {
        // Drops the picture of an earlier model.
        imageView_->clear();
    }
    titleLabel_->setText(model.title);
    descriptionLabel_->setText(model.description);
}

// ---- GroupResultHeaderView ---------------------------------------------------------------------------------------

std::size_t GroupResultHeaderView::Model::hashValue() const {
    // Adding 1 to a present text's hash sets it apart from a missing one, which counts as 0,
    // though setup() shows a missing and an empty text alike.
    return mix(title ? qHash(*title) + 1 : 0, description ? qHash(*description) + 1 : 0);
}

GroupResultHeaderView::GroupResultHeaderView(QWidget* parent)
    : QWidget(parent), titleLabel_(makeSystemLabel(this, 17, QFont::DemiBold, false)),
      descriptionLabel_(makeSystemLabel(this, 12, QFont::Normal, true)), separatorView_(new BackgroundView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 0);
    layout->setSpacing(4);
    layout->addWidget(titleLabel_);
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setMaximumNumberOfLines(4);
    // The label's width hint is ignored, so a long description wraps in the width it gets and does
    // not widen the header.
    descriptionLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(descriptionLabel_);
    layout->addSpacing(10);
    separatorView_->setFixedHeight(1);
    // A function is passed, not a fixed colour, so that the separator's colour can be resolved
    // again later.
    separatorView_->setBackgroundColorProvider([] { return platform::systemcolor::resolve(platform::SystemColor::separator); });
    separatorView_->update();
    layout->addWidget(separatorView_);
    // Placeholder texts that stand until the first setup().
    titleLabel_->setText(localized(LocalizedString::groupedNoGroupSelected()));
    descriptionLabel_->setText(localized(LocalizedString::groupedNoGroupSelectedDescription()));
}

void GroupResultHeaderView::setup(const Model& model) {
    titleLabel_->setText(text(model.title));
    descriptionLabel_->setText(text(model.description));
    // The new text may wrap to another number of lines, so the layout has to ask for the height
    // again.
    descriptionLabel_->updateGeometry();
}

// ---- LargeBadgeView ----------------------------------------------------------------------------------------------

std::size_t LargeBadgeView::Model::hashValue() const {
    std::size_t seed = static_cast<std::size_t>(image.width()) * 131 + static_cast<std::size_t>(image.height());
    // rgba() has 8 bits a channel, so colours that differ by less hash alike.
    seed = mix(seed, topColor.rgba());
    return mix(seed, bottomColor.rgba());
}

LargeBadgeView::LargeBadgeView(QWidget* parent, QSize size)
    : LayerView(parent), border_(platform::GradientLayer::make()), background_(platform::GradientLayer::make()),
      image_(platform::GradientLayer::make()), imageMask_(platform::ShapeLayer::make()) {
    setFixedSize(size);
    const QRectF bounds(0, 0, size.width(), size.height());
    for (const auto& layer : {border_, background_, image_}) {
        layer->setFrame(bounds);
        layer->setStartPoint({0.5, 0});
        layer->setEndPoint({0.5, 1});
    }
    // The shorter side sets the scale, so inset and ring keep their proportion to the badge: at
    // half of designSide both are halved.
    const double scale = std::min(size.width(), size.height()) / designSide;
    const double inset = imageInset * scale;
    const double ring = ringWidth * scale;
    imageMask_->setFrame(bounds.adjusted(inset, inset, -inset, -inset));
    // The cast holds because the constructor creates imageMask_ as a ShapeLayer.
    static_cast<platform::ShapeLayer&>(*imageMask_).setFillColor(Qt::transparent);
    imageMask_->setContentsGravity(platform::ContentsGravity::resizeAspect);

    // The background is cut to a disc smaller by `ring` on each side and lies over the border's
    // full disc, so the border stays visible only as a ring.
    auto innerDisc = platform::ShapeLayer::make();
    innerDisc->setFrame(bounds);
    QPainterPath inner;
    inner.addEllipse(bounds.adjusted(ring, ring, -ring, -ring));
    innerDisc->setPath(inner);
    background_->setMask(innerDisc);
    auto outerDisc = platform::ShapeLayer::make();
    outerDisc->setFrame(bounds);
    QPainterPath outer;
    outer.addEllipse(bounds);
    outerDisc->setPath(outer);
    border_->setMask(outerDisc);
    // The image is only a mask here: its shape is filled with the gradient of image_, not with its
    // own colours.
    image_->setMask(imageMask_);

    layer().addSublayer(border_);
    layer().addSublayer(background_);
    layer().addSublayer(image_);
    updateColors();
}

// Only the background follows the appearance; the colours of ring and image come from the model
// and stay as setup() left them.
void LargeBadgeView::updateColors() {
    using platform::SystemColor;
    background_->setColors({platform::systemcolor::resolve(SystemColor::controlBackground),
                            platform::systemcolor::resolve(SystemColor::textBackground)});
}

void LargeBadgeView::setup(const Model& model) {
    model_ = model;
    // Keeps the new colours and image from animating in when a badge is given another model.
    platform::Transaction::Scope transaction;
    platform::Transaction::setDisableActions(true);
    // bottomColor comes first and so lies at the gradient's start point, where y is 0.
    border_->setColors({model.bottomColor, model.topColor});
    imageMask_->setContents(model.image);
    image_->setColors({model.bottomColor, model.topColor});
}

}  // namespace korvel
