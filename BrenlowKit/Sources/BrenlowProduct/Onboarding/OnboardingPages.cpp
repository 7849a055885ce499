/*
 * Builds the onboarding pages as widgets, one page class per step kind, and refreshes them in
 * place. OnboardingPage::make picks the class, whose constructor lays out its labels, slots and
 * shared button row once. From then on apply stores the context, resets the page padding and calls
 * the class's applyStep, which rewrites texts, spacings and visibility and ends by setting up the
 * button. Views supplied by the host go in and out through embed, which unparents them rather than
 * deleting them. releaseHostedViews has to run before a page is destroyed, since Qt deletes the
 * children a widget still has.
 */
#include "BrenlowProduct/Onboarding/OnboardingPages.hpp"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "BrenlowCore/Controls/PrimaryButtonStyle.hpp"
#include "BrenlowCore/Modifiers/RoundedClipEffect.hpp"
#include "BrenlowProduct/Onboarding/VideoPlayerView.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Layers/Layer.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace brenlow {

namespace {

using platform::DynamicColor;
using platform::SystemColor;

// The text styles of the pages, in logical pixels.
enum class TextStyle { largeTitle, title, title2, title3, caption };

// Sizes are set in pixels, not points, so the text does not grow or shrink with the screen's
// reported DPI.
QFont styledFont(TextStyle style, QFont::Weight weight) {
    QFont font;
    switch (style) {
    case TextStyle::largeTitle: font.setPixelSize(26); break;
    case TextStyle::title: font.setPixelSize(22); break;
    case TextStyle::title2: font.setPixelSize(17); break;
    case TextStyle::title3: font.setPixelSize(15); break;
    case TextStyle::caption: font.setPixelSize(10); break;
    }
    font.setWeight(weight);
    return font;
}

QFont sizedFont(int pixels, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Builds a label with the pages' common settings. A wrapping label gets a fixed vertical policy
// with height-for-width, so the layout asks it for its height at the width it was given; a label
// that does not wrap keeps QLabel's own policy.
OnboardingText* makeText(QWidget* parent, const QFont& font, DynamicColor color, double opacity, bool centred,
                         bool wraps = true) {
    auto* text = new OnboardingText(parent);
    text->setFont(font);
    text->setColor(std::move(color), opacity);
    text->setAlignment(centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    text->setWordWrap(wraps);
    if (wraps) {
        // Wrapped text keeps the height its lines need: a page too full runs over its end rather than
        // cutting lines in half.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        text->setSizePolicy(policy);
    }
    return text;
}

// Adds `child` centred across `layout`'s width: it takes all of it up to its own maximum width.
void addCentred(QBoxLayout& layout, QWidget* child) {
    // The stretches of 1, 1000 and 1 give the child nearly the full row while it may still grow.
    // Once its maximum width stops it, the rest is split evenly: a child limited to 330 in a row
    // of 500 leaves 170, so 85 on each side.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(child, 1000);
    row->addStretch(1);
    layout.addLayout(row);
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The caller hands the result to setGraphicsEffect, which takes ownership. A widget holds one
// effect at a time, so a shadow and a clip need two nested widgets, as on the highlight page.
QGraphicsDropShadowEffect* softShadow(QObject* parent, double alpha, double radius, double down) {
    auto* shadow = new QGraphicsDropShadowEffect(parent);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)));
    shadow->setBlurRadius(radius * 2);  // Qt's blur radius is the whole spread
    shadow->setOffset(0, down);
    return shadow;
}

// Empties the layout and deletes its widgets at once, so no pointer to them may be kept across the
// call. takeAt passes ownership of the item to the caller, hence the second delete, and it returns
// null when nothing is left, which ends the loop. Widgets inside a nested layout would not be
// reached; the feature rows it is used for sit directly in theirs.
void clearLayout(QLayout& layout) {
    while (auto* item = layout.takeAt(0)) {
        if (auto* widget = item->widget()) delete widget;
        delete item;
    }
}

// The app icon of the intro page, stretched to its square and cut to its rounded corners.
class IconView final : public QWidget {
public:
    explicit IconView(QWidget* parent) : QWidget(parent) {}
    void setIcon(const QIcon& icon, double side, double radius) {
        icon_ = icon;
        radius_ = radius;
        // The side is cut to whole pixels, not rounded: 72.8 gives 72.
        setFixedSize(static_cast<int>(side), static_cast<int>(side));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (icon_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF bounds = rect();
        painter.setClipPath(platform::roundedRectPath(bounds, radius_, platform::allCorners,
                                                      platform::CornerCurve::continuous));
        // The pixmap is requested for the screen's pixel ratio, so a 64-point icon at ratio 2 asks
        // for 128 pixels. QIcon may return a smaller one, so the whole pixmap is the source
        // rectangle and is stretched over the bounds.
        const QPixmap pixmap = icon_.pixmap(size(), devicePixelRatioF());
        painter.drawPixmap(bounds, pixmap, QRectF(pixmap.rect()));
    }

private:
    QIcon icon_;
    double radius_ = 0;
};

// The gradient card of a highlight without other artwork: the host's colours from the top-leading to the
// bottom-trailing corner, and the symbol and subtitle in white over them.
class GradientCard final : public QWidget {
public:
    explicit GradientCard(QWidget* parent) : QWidget(parent) {
        auto* stack = new QVBoxLayout(this);
        stack->setSpacing(12);
        stack->addStretch();
        // An empty child that only reserves the symbol's place in the layout; paintEvent draws the
        // symbol on the card itself, at this child's geometry.
        symbol_ = new QWidget(this);
        symbol_->setFixedSize(56, 56);
        symbol_->setAttribute(Qt::WA_TransparentForMouseEvents);
        stack->addWidget(symbol_, 0, Qt::AlignHCenter);
        subtitle_ = makeText(this, styledFont(TextStyle::title2, QFont::DemiBold), QColor(Qt::white), 1, true);
        stack->addWidget(subtitle_);
        stack->addStretch();
    }
    void setContent(const std::vector<DynamicColor>& colors, const std::optional<std::string>& symbol,
                    const std::string& subtitle) {
        colors_ = colors;
        symbolName_ = symbol ? qs(*symbol) : QString();
        // Without a symbol the placeholder is hidden and takes no room, so the stretches centre
        // the subtitle alone.
        symbol_->setVisible(symbol.has_value());
        subtitle_->setText(qs(subtitle));
        update();
    }
    OnboardingText* subtitle() const { return subtitle_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        QLinearGradient fill(bounds.topLeft(), bounds.bottomRight());
        // One colour needs only the stop at 0, because a gradient extends its end colour. It is
        // handled apart from the loop, whose division by size - 1 would otherwise be a division by
        // zero.
        if (colors_.size() == 1) fill.setColorAt(0, colors_.front().resolve());
        for (std::size_t i = 0; colors_.size() > 1 && i < colors_.size(); ++i) {
            // Spreads the colours evenly from 0 to 1: three colours land at 0, 0.5 and 1. They are
            // resolved while painting, so a repaint picks up the current appearance.
            fill.setColorAt(static_cast<double>(i) / static_cast<double>(colors_.size() - 1), colors_[i].resolve());
        }
        // With no colours the card is filled with transparent, leaving just the symbol and
        // subtitle.
        painter.fillPath(platform::roundedRectPath(bounds, 20, platform::allCorners, platform::CornerCurve::continuous),
                         colors_.empty() ? QBrush(Qt::transparent) : QBrush(fill));
        // The symbol is drawn thin at 48 points; an unknown name draws nothing.
        if (!symbolName_.isEmpty() && platform::SymbolImage::exists(symbolName_)) {
            // The 56-point placeholder less 4 on each side leaves the 48-point square.
            const QRect target = symbol_->geometry().adjusted(4, 4, -4, -4);
            platform::SymbolImage::paint(painter, symbolName_, QRectF(target), Qt::white);
        }
    }

private:
    std::vector<DynamicColor> colors_;
    QString symbolName_;
    QWidget* symbol_;
    OnboardingText* subtitle_;
};

// The blue badge above a highlight's title.
class Badge final : public QLabel {
public:
    explicit Badge(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setFont(styledFont(TextStyle::caption, QFont::Bold));
        setContentsMargins(8, 4, 8, 4);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::white);
        setPalette(p);
    }

protected:
    // Paints the rounded gradient first and lets QLabel draw the text on top. The inner block ends
    // this painter before the base class opens its own, since a widget can have only one active
    // painter at a time.
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor blue = DynamicColor(SystemColor::systemBlue).resolve();
            QColor faded = blue;
            // The fade multiplies the blue's own alpha, so an opaque blue ends at 0.8 in the
            // bottom-right corner.
            faded.setAlphaF(blue.alphaF() * 0.8f);
            QLinearGradient fill(QPointF(0, 0), QPointF(width(), height()));
            fill.setColorAt(0, blue);
            fill.setColorAt(1, faded);
            painter.fillPath(platform::roundedRectPath(QRectF(rect()), 6, platform::allCorners,
                                                       platform::CornerCurve::continuous),
                             fill);
        }
        QLabel::paintEvent(event);
    }
};

}  // namespace

// MARK: - Text

OnboardingText::OnboardingText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);  // host texts are shown as they are
    setTextInteractionFlags(Qt::NoTextInteraction);
    // The palette holds a fixed colour, so it has to be worked out again when the appearance
    // changes.
    platform::onAppearanceChange(this, [this](const platform::Appearance&) { refreshColor(); });
}

// Keeps the dynamic colour and the opacity, not the resolved result, so that refreshColor can
// start from them again later.
void OnboardingText::setColor(platform::DynamicColor color, double opacity) {
    color_ = std::move(color);
    opacity_ = opacity;
    refreshColor();
}

void OnboardingText::refreshColor() {
    QColor resolved = color_.resolve();
    // The opacity scales the alpha the colour already has: a colour at 0.5 shown at 0.8 ends at
    // 0.4. Starting from color_ each time keeps repeated refreshes from fading the text further.
    resolved.setAlphaF(static_cast<float>(resolved.alphaF() * opacity_));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, resolved);
    setPalette(p);
}

// MARK: - Feature row

OnboardingFeatureRow::OnboardingFeatureRow(OnboardingFeature feature, QWidget* parent)
    : QWidget(parent), feature_(std::move(feature)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // An empty placeholder that gives the disc its place beside the texts; the row paints the disc
    // and symbol itself.
    icon_ = new QWidget(this);
    icon_->setFixedSize(40, 40);
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = makeText(this, sizedFont(15, QFont::DemiBold), SystemColor::label, 1, false);
    title_->setText(qs(feature_.title));
    description_ = makeText(this, sizedFont(12, QFont::Medium), SystemColor::label, 0.8, false);
    description_->setText(qs(feature_.description));
    texts->addWidget(title_);
    addCentred(*texts, description_);
    row->addLayout(texts, 1);
    setAccessibleName(qs(feature_.title));
}

QRect OnboardingFeatureRow::iconRect() const { return icon_->geometry(); }

void OnboardingFeatureRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Uses the placeholder's laid-out geometry, so the drawing and iconRect agree wherever the
    // layout puts it.
    const QRectF disc = QRectF(icon_->geometry());
    painter.setPen(Qt::NoPen);
    painter.setBrush(feature_.color.resolve());
    painter.drawEllipse(disc);
    const QString name = qs(feature_.icon);
    if (platform::SymbolImage::exists(name)) {
        // The symbol at a 20-point font size stands about 20 points tall in the middle of the disc.
        const QRectF symbol(disc.center() - QPointF(11, 11), QSizeF(22, 22));
        // On the 40-point disc the centre is at 20, so the 22-point square runs from 9 to 31 and
        // leaves 9 clear on each side. An unknown symbol name leaves the plain disc.
        platform::SymbolImage::paint(painter, name, symbol, Qt::white);
    }
}

// MARK: - Page

OnboardingPage::OnboardingPage(QWidget* parent) : QWidget(parent) {
    stack_ = new QVBoxLayout(this);
    stack_->setSpacing(0);
    // The row is created here but put in no layout; the subclass constructors decide where it
    // goes. Its own layout must exist before setButtonAlignment, which fetches it back with a
    // cast.
    buttonRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttonRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    button_ = new QPushButton(buttonRow_);
    PrimaryButtonStyle::apply(*button_);
    setButtonAlignment(Qt::AlignHCenter);
    // The context is read at the moment of the click, so the action and isLast from the latest
    // apply count without connecting again. An empty action makes the click do nothing.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (context_.primaryAction) context_.primaryAction(context_.isLast);
    });
}

OnboardingPage* OnboardingPage::make(OnboardingStep::Kind kind, QWidget* parent) {
    switch (kind) {
    case OnboardingStep::Kind::intro: return new OnboardingIntroPage(parent);
    case OnboardingStep::Kind::highlight: return new OnboardingHighlightPage(parent);
    case OnboardingStep::Kind::custom: return new OnboardingCustomPage(parent);
    case OnboardingStep::Kind::content: return new OnboardingContentPage(parent);
    }
    // Reached only for a kind that has no case above, so a new kind needs its case here as well as
    // its page class.
    return nullptr;
}

void OnboardingPage::apply(const OnboardingStep& step, const OnboardingPageContext& context) {
    // The context is stored first because applyStep and configureButton read it from the member.
    // The margins are also set before applyStep, which lets the intro page replace the top one.
    context_ = context;
    const QMarginsF& padding = context_.configuration.pagePadding;
    stack_->setContentsMargins(qRound(padding.left()), qRound(padding.top()), qRound(padding.right()),
                               qRound(padding.bottom()));
    applyStep(step);
}

// On the last page the context's complete title wins over the step's own title. Elsewhere the
// step's title is used if it has one, even an empty string, and otherwise the general "next" text.
void OnboardingPage::configureButton(const std::optional<std::string>& stepTitle, bool enabled) {
    std::string title;
    if (context_.isLast) {
        title = context_.completeButtonTitle;
    } else {
        title = stepTitle.value_or(context_.texts.next);
    }
    button_->setText(qs(title));
    button_->setAccessibleName(qs(title));
    button_->setEnabled(enabled);
    const auto& maxWidth = context_.configuration.actionMaxWidth;
    // With no limit configured the maximum is put back to Qt's largest, which also lifts a limit
    // left by an earlier apply.
    button_->setMaximumWidth(maxWidth ? qRound(*maxWidth) : QWIDGETSIZE_MAX);
}

void OnboardingPage::setButtonAlignment(Qt::Alignment alignment) {
    // The button takes all the row up to its maximum width; what is left goes to the side it is placed away from.
    auto* row = static_cast<QHBoxLayout*>(buttonRow_->layout());
    while (auto* item = row->takeAt(0)) delete item;  // the button's item only; the button stays
    // Only the horizontal bits count; an alignment without left or right is treated as centred.
    // With a row of 600 and a button limited to 400, the spare 200 is split 100 and 100 when
    // centred, and falls wholly on the right for leading.
    const auto horizontal = alignment & Qt::AlignHorizontal_Mask;
    const bool leading = horizontal & (Qt::AlignLeft | Qt::AlignLeading);
    const bool trailing = horizontal & (Qt::AlignRight | Qt::AlignTrailing);
    if (!leading) row->addStretch(1);
    row->addWidget(button_, 1000);
    if (!trailing) row->addStretch(1);
}

// Swaps the slot's view and updates the caller's pointer through the reference. A null view just
// empties the slot. The pointer is a QPointer, so a view deleted elsewhere reads as null here and
// is not touched.
void OnboardingPage::embed(QWidget& slot, QPointer<QWidget>& shown, QWidget* view) {
    // The view already in place is left alone, because taking it out and back in would cost it its
    // focus.
    if (shown == view) return;
    auto* layout = slot.layout();
    if (shown) {
        layout->removeWidget(shown);
        // The host's view leaves the page unharmed: it belongs to its record again.
        shown->hide();
        // Leaves the old view without a parent, so somebody else must now delete it; the slot no
        // longer will.
        shown->setParent(nullptr);
    }
    shown = view;
    if (view) {
        view->setParent(&slot);
        layout->addWidget(view);
        // Qt hides a widget when its parent changes, so the new view has to be shown explicitly.
        view->show();
    }
}

// MARK: - Intro

OnboardingIntroPage::OnboardingIntroPage(QWidget* parent) : OnboardingPage(parent) {
    // This stretch and the one at the end centre the whole block vertically, with the button
    // following the features rather than sitting at the bottom edge.
    stack_->addStretch();
    hero_ = new QVBoxLayout;
    icon_ = new IconView(this);
    icon_->setGraphicsEffect(softShadow(icon_, 0.1, 8, 4));
    hero_->addWidget(icon_, 0, Qt::AlignHCenter);
    titles_ = new QVBoxLayout;
    title_ = makeText(this, styledFont(TextStyle::largeTitle, QFont::Bold), SystemColor::label, 1, true);
    subtitle_ = makeText(this, styledFont(TextStyle::title3, QFont::Normal), SystemColor::label, 0.7, true);
    titles_->addWidget(title_);
    titles_->addWidget(subtitle_);
    hero_->addLayout(titles_);
    stack_->addLayout(hero_);
    features_ = new QWidget(this);
    auto* rows = new QVBoxLayout(features_);
    rows->setContentsMargins(0, 0, 0, 0);
    addCentred(*stack_, features_);
    stack_->addWidget(buttonRow_);
    stack_->addStretch();
}

// The layout is the only record of the rows, so they are collected from it in display order. Items
// that are not feature rows are skipped.
std::vector<OnboardingFeatureRow*> OnboardingIntroPage::featureRows() const {
    std::vector<OnboardingFeatureRow*> rows;
    for (int i = 0; i < features_->layout()->count(); ++i) {
        if (auto* row = dynamic_cast<OnboardingFeatureRow*>(features_->layout()->itemAt(i)->widget())) rows.push_back(row);
    }
    return rows;
}

void OnboardingIntroPage::applyStep(const OnboardingStep& step) {
    // std::get throws std::bad_variant_access if the payload is of another type, so a page may
    // only be given steps of its own kind. The other pages have the same precondition.
    const auto& features = std::get<std::vector<OnboardingFeature>>(step.payload);
    const auto& c = context_.configuration;
    stack_->setSpacing(qRound(c.introSectionSpacing));
    hero_->setSpacing(qRound(c.introHeroSpacing));
    titles_->setSpacing(qRound(c.introTitleSpacing));
    const bool hasIcon = !context_.appIcon.isNull();
    static_cast<IconView*>(icon_)->setIcon(context_.appIcon, c.introIconSize, c.introIconCornerRadius);
    icon_->setVisible(hasIcon);
    if (hasIcon) {
        // The extra space above the icon (negative: it pulls the icon up into the padding).
        QMargins margins = stack_->contentsMargins();
        // Computed from the configured padding, not from the current margin, so repeated applies
        // do not add up. A top padding of 40 with an icon padding of -12 gives 28.
        margins.setTop(qRound(c.pagePadding.top() + c.introTopPadding));
        stack_->setContentsMargins(margins);
    }
    // arg puts the app name in place of the lowest-numbered marker, such as %1, in the welcome
    // title.
    title_->setText(QString::fromStdString(context_.texts.welcomeTitle).arg(QString::fromStdString(context_.appName)));
    subtitle_->setText(qs(context_.texts.welcomeSubtitle));

    auto* rows = static_cast<QVBoxLayout*>(features_->layout());
    rows->setSpacing(qRound(c.introFeatureSpacing));
    const auto shown = featureRows();
    // Rows are matched by count, id and order. When all agree the existing widgets stay; otherwise
    // every row is deleted and built afresh, so pointers from featureRows may dangle after an
    // apply.
    bool same = shown.size() == features.size();
    for (std::size_t i = 0; same && i < features.size(); ++i) same = shown[i]->feature().id == features[i].id;
    if (!same) {
        clearLayout(*rows);
        for (const auto& feature : features) rows->addWidget(new OnboardingFeatureRow(feature, features_));
    }
    features_->setMaximumWidth(qRound(c.introFeatureMaxWidth));
    features_->setVisible(!features.empty());
    configureButton(std::nullopt, true);
}

// MARK: - Highlight

OnboardingHighlightPage::OnboardingHighlightPage(QWidget* parent) : OnboardingPage(parent) {
    upper_ = new QVBoxLayout;
    // The frame carries the shadow and the inner widget the rounded clip, as one widget cannot
    // have both effects. The clip and the gradient card share the frame and only one of them is
    // visible; the card paints its own corners with the same radius of 20.
    artworkFrame_ = new QWidget(this);
    artworkFrame_->setGraphicsEffect(softShadow(artworkFrame_, 0.1, 10, 5));
    auto* frameLayout = new QVBoxLayout(artworkFrame_);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    clip_ = new QWidget(artworkFrame_);
    clip_->setGraphicsEffect(new RoundedClipEffect(20, clip_));
    auto* clipLayout = new QVBoxLayout(clip_);
    clipLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(clip_);
    card_ = new GradientCard(artworkFrame_);
    cardSubtitle_ = static_cast<GradientCard*>(card_)->subtitle();
    frameLayout->addWidget(card_);
    upper_->addWidget(artworkFrame_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(16);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(10);
    badge_ = new Badge(this);
    heading->addWidget(badge_, 0, Qt::AlignHCenter);
    title_ = makeText(this, styledFont(TextStyle::title, QFont::Bold), SystemColor::label, 1, true);
    heading->addWidget(title_);
    texts->addLayout(heading);
    description_ = makeText(this, styledFont(TextStyle::title3, QFont::Normal), SystemColor::label, 0.8, true);
    description_->setMaximumWidth(330);
    addCentred(*texts, description_);
    upper_->addLayout(texts);
    stack_->addLayout(upper_);
    // Keeps at least 16 points above the button, while the stretch after it takes the spare height
    // and pushes the button to the bottom.
    stack_->addSpacing(16);
    stack_->addStretch();
    stack_->addWidget(buttonRow_);
}

void OnboardingHighlightPage::applyStep(const OnboardingStep& step) {
    const auto& h = std::get<OnboardingHighlight>(step.payload);
    const auto& c = context_.configuration;
    upper_->setSpacing(qRound(c.highlightSectionSpacing));
    artworkFrame_->setFixedHeight(qRound(c.highlightArtworkHeight));

    // The artwork: the named looping animation, else the host's view, else the gradient card.
    QWidget* shown = nullptr;
    // A video path that the catalog does not contain counts as no video, so the step falls through
    // to its host view or to the card.
    if (h.videoPath && LoopingAnimationCatalog::shared().contains(*h.videoPath)) {
        artwork_ = Artwork::video;
        // The current player is reused only if it is still alive, really is a player and plays the
        // same path. Applying the same step again therefore does not restart the animation.
        if (shownVideo_ != *h.videoPath || !shownArtwork_ || !dynamic_cast<VideoPlayerView*>(shownArtwork_.data())) {
            shown = new VideoPlayerView(*h.videoPath);
        } else {
            shown = shownArtwork_;
        }
        shownVideo_ = *h.videoPath;
    } else if (h.artworkView) {
        artwork_ = Artwork::view;
        shown = h.artworkView.widget();
        shownVideo_.clear();
    } else {
        // Here the new view stays null, so embed below empties the clip slot.
        artwork_ = Artwork::gradientCard;
        shownVideo_.clear();
    }
    // Taken before embed, which overwrites shownArtwork_. Afterwards a replaced player has no
    // parent and would leak if it were not deleted here; when the view is unchanged both pointers
    // are equal and nothing is deleted.
    QPointer<QWidget> previous = shownArtwork_;
    embed(*clip_, shownArtwork_, shown);
    // A player this page made goes with it; a host's view is only handed back.
    if (previous && previous != shownArtwork_ && dynamic_cast<VideoPlayerView*>(previous.data())) delete previous.data();
    clip_->setVisible(artwork_ != Artwork::gradientCard);
    card_->setVisible(artwork_ == Artwork::gradientCard);
    static_cast<GradientCard*>(card_)->setContent(h.artworkGradient, h.artworkSystemName, h.subtitle);

    badge_->setVisible(h.badge.has_value());
    badge_->setText(h.badge ? qs(*h.badge) : QString());
    title_->setText(qs(h.title));
    description_->setText(qs(h.description));
    configureButton(std::nullopt, true);
}

// A player stays in the slot as a child of the page and is destroyed with it.
void OnboardingHighlightPage::releaseHostedViews() {
    // A player is the page's own; only a host's view goes back.
    if (shownArtwork_ && !dynamic_cast<VideoPlayerView*>(shownArtwork_.data())) embed(*clip_, shownArtwork_, nullptr);
}

// MARK: - Custom

OnboardingCustomPage::OnboardingCustomPage(QWidget* parent) : OnboardingPage(parent) {
    upper_ = new QVBoxLayout;
    auto* heading = new QVBoxLayout;
    heading->setSpacing(10);
    QFont overline = sizedFont(11, QFont::DemiBold);
    overline.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    overline_ = makeText(this, overline, SystemColor::secondaryLabel, 1, true);
    subtitleHeading_ = makeText(this, sizedFont(24, QFont::DemiBold), SystemColor::label, 1, true);
    subtitleHeading_->setMaximumWidth(392);
    subtitleHeading_->setContentsMargins(0, 0, 0, 4);
    title_ = makeText(this, sizedFont(30, QFont::Bold), SystemColor::label, 1, true);
    title_->setMaximumWidth(392);
    description_ = makeText(this, styledFont(TextStyle::title3, QFont::Normal), SystemColor::label, 0.8, true);
    description_->setMaximumWidth(392);
    heading->addWidget(overline_);
    addCentred(*heading, subtitleHeading_);
    addCentred(*heading, title_);
    addCentred(*heading, description_);
    upper_->addLayout(heading);
    slot_ = new QWidget(this);
    auto* slotLayout = new QVBoxLayout(slot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    upper_->addWidget(slot_);
    stack_->addLayout(upper_);
    stack_->addSpacing(24);
    stack_->addStretch();

    // The message and the button share a container of their own, so the validation spacing applies
    // between these two and not to the rest of the page.
    action_ = new QWidget(this);
    actionStack_ = new QVBoxLayout(action_);
    actionStack_->setContentsMargins(0, 0, 0, 0);
    validation_ = makeText(action_, sizedFont(12, QFont::Normal), SystemColor::secondaryLabel, 1, true);
    actionStack_->addWidget(validation_);
    buttonRow_->setParent(action_);
    actionStack_->addWidget(buttonRow_);
    stack_->addWidget(action_);
}

int OnboardingCustomPage::headerSpacing() const { return upper_->spacing(); }

void OnboardingCustomPage::applyStep(const OnboardingStep& step) {
    const auto& s = std::get<OnboardingCustomStep>(step.payload);
    const auto& c = context_.configuration;
    const bool titled = !s.title.empty();
    // The configured header spacing applies only under a title; without one the gap to the host
    // view is 28.
    upper_->setSpacing(titled ? qRound(c.customHeaderSpacing) : 28);
    // The subtitle has two labels, at most one of them visible: with a title it is a small
    // upper-case overline above it, and without a title it serves as the heading itself. With no
    // subtitle both are hidden.
    overline_->setVisible(s.subtitle && titled);
    subtitleHeading_->setVisible(s.subtitle && !titled);
    const QString subtitle = s.subtitle ? qs(*s.subtitle) : QString();
    overline_->setText(subtitle.toUpper());
    subtitleHeading_->setText(subtitle);
    title_->setVisible(titled);
    title_->setText(qs(s.title));
    description_->setText(qs(s.description));
    embed(*slot_, shown_, s.contentView.widget());

    actionStack_->setSpacing(qRound(c.validationSpacing));
    // The message explains a disabled button, so it needs both a text and a disabled button.
    // Hidden, it takes no room, and the button area becomes shorter.
    const bool showsMessage = s.validationMessage && !s.isPrimaryButtonEnabled;
    validation_->setVisible(showsMessage);
    validation_->setText(showsMessage ? qs(*s.validationMessage) : QString());
    configureButton(s.primaryButtonTitle, s.isPrimaryButtonEnabled);
    setButtonAlignment(c.actionAlignment);
}

// Also sets shown_ to null, so a second call finds nothing to do and a later apply embeds the view
// again.
void OnboardingCustomPage::releaseHostedViews() { embed(*slot_, shown_, nullptr); }

// MARK: - Content

OnboardingContentPage::OnboardingContentPage(QWidget* parent) : OnboardingPage(parent) {
    slot_ = new QWidget(this);
    auto* slotLayout = new QVBoxLayout(slot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // The slot is the only item with a stretch factor, so the host view gets the spare height.
    stack_->addWidget(slot_, 1);
    action_ = new QWidget(this);
    actionStack_ = new QVBoxLayout(action_);
    actionStack_->setContentsMargins(0, 0, 0, 0);
    // Does not wrap, because the fixed height of 16 has room for a single line.
    message_ = makeText(action_, sizedFont(12, QFont::Normal), SystemColor::secondaryLabel, 1, true, false);
    message_->setFixedHeight(16);
    message_->setAlignment(Qt::AlignCenter);
    actionStack_->addWidget(message_);
    buttonRow_->setParent(action_);
    actionStack_->addWidget(buttonRow_);
    stack_->addWidget(action_);
}

void OnboardingContentPage::applyStep(const OnboardingStep& step) {
    const auto& s = std::get<OnboardingCustomContentStep>(step.payload);
    const auto& c = context_.configuration;
    stack_->setSpacing(qRound(c.actionSpacing));
    embed(*slot_, shown_, s.contentView.widget());

    actionStack_->setSpacing(qRound(c.validationSpacing));
    messageShown_ = s.validationMessage && !s.isPrimaryButtonEnabled;
    // The row exists while a message shows or when the step reserves its space. With space
    // reserved, the button stays put as the message comes and goes; without it, the row is hidden
    // and its height is given to the slot.
    const bool rowExists = messageShown_ || s.reservesValidationMessageSpace;
    message_->setVisible(rowExists);
    // Unshown, the row keeps its place but shows and reads nothing.
    message_->setText(messageShown_ ? qs(*s.validationMessage) : QStringLiteral(" "));
    // Opacity 0 makes a reserved row transparent; the full opacity has to be set again when a
    // message returns.
    message_->setColor(SystemColor::secondaryLabel, messageShown_ ? 1 : 0);
    configureButton(s.primaryButtonTitle, s.isPrimaryButtonEnabled);
    setButtonAlignment(c.actionAlignment);
}

void OnboardingContentPage::releaseHostedViews() { embed(*slot_, shown_, nullptr); }

}  // namespace brenlow
