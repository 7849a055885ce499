#include "Korvel/Legacy/LegacyUI/Controllers/IntroViewController.hpp"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "BrenlowCore/Layout/AutoLayout.hpp"
#include "Korvel/Legacy/LegacyKit/Extensions/ActionTrampoline.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ItemSupport.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Adaptations.hpp"
#include "Korvel/Legacy/LegacyUI/Views/AnimatingGridView.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/KeptDrawing.hpp"
#include "Korvel/Resources/Assets.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Symbols/SymbolImage.hpp"

namespace korvel {

namespace {

constexpr int kFeatureIcon = 32;
// The page's margins around its columns and the room between them, and the least width of the text column's
// texts: where the page is narrower, the artwork beside them goes first, then the texts narrow down to the
// narrowest width.
constexpr int kLeading = 48, kTop = 44, kTrailing = 32, kBottom = 36, kSpacing = 32;
// Down, short of room (in this order): see IntroViewController::textColumnGive.
constexpr int kLeastClear = IntroViewController::leastClear;
constexpr int kSeparatorSpace = IntroViewController::separatorSpace;
constexpr int kTightSeparatorSpace = IntroViewController::tightSeparatorSpace;
constexpr int kTightCardMargin = IntroViewController::tightCardMargin;
constexpr int kColumnWidth = 440, kNarrowestColumnWidth = 280;
// What the column gives of its width to keep the artwork beside it.
constexpr int kColumnGive = 40;

// The intro's plain texts lie over an animated visual, so each of its frames repaints the labels over the part that
// moved: they are kept labels, copied at those repaints and drawn again only when their text changes.
QLabel* makeLabel(QWidget* parent, double pointSize, QFont::Weight weight, bool wrap) {
    auto* label = new KeptLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

void setSecondary(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, platform::systemcolor::resolve(platform::SystemColor::secondaryLabel));
    label->setPalette(palette);
}

// A secondary text that keeps its colour in step with the appearance for as long as it lives.
void followSecondary(QLabel* label) {
    setSecondary(label);
    platform::onAppearanceChange(label, [label] { setSecondary(label); });
}

// Empties a stack: its widgets are deleted, its spacers dropped.
void removeAllSubviews(QBoxLayout* stack) {
    while (QLayoutItem* item = stack->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

std::size_t mix(std::size_t seed, std::size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

}  // namespace

IntroArtworkView::~IntroArtworkView() = default;

IntroArtworkView::IntroArtworkView(Kind kind, QString name, const QString& accessibleName, QWidget* parent)
    : QWidget(parent), kind_(kind), name_(std::move(name)), kept_(std::make_unique<KeptDrawing>()) {
    setFixedSize(240, 240);
    setAccessibleName(accessibleName);
}

void IntroArtworkView::paintEvent(QPaintEvent* event) {
    // Drawn once into a kept picture (a symbol is rendered from its vector artwork), again for a new accent.
    const QColor accent = platform::systemcolor::resolve(platform::SystemColor::controlAccent);
    const bool stale = accent != drawnAccent_;
    drawnAccent_ = accent;
    kept_->paint(*this, *event, stale, [this, accent](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(20, 20, 200, 200);
        if (kind_ == Kind::asset)
            ImageAsset{name_.toStdString()}.paintTemplate(painter, frame, accent);
        else
            platform::SymbolImage::paint(painter, name_, frame, accent);
    });
}

void IntroArtworkView::hideEvent(QHideEvent* event) {
    kept_->clear();
    QWidget::hideEvent(event);
}

std::uint64_t IntroArtworkView::drawCount() const { return kept_->drawCount(); }

IntroSeparatorView::IntroSeparatorView(QWidget* parent) : BackgroundView(parent), kept_(std::make_unique<KeptDrawing>()) {}

IntroSeparatorView::~IntroSeparatorView() = default;

std::uint64_t IntroSeparatorView::drawCount() const { return kept_->drawCount(); }

void IntroSeparatorView::paintEvent(QPaintEvent* event) {
    auto look = std::make_tuple(paintedColor(), cornerRadius(), borderColor(), borderWidth(), roundedCorners(),
                                continuousCorners(), wantsLayer());
    const bool stale = look != drawn_;
    drawn_ = std::move(look);
    kept_->paint(*this, *event, stale, [this](QPainter& painter) { paintBackground(painter); });
    applyCornerTreatment();
}

void IntroSeparatorView::hideEvent(QHideEvent* event) {
    kept_->clear();
    BackgroundView::hideEvent(event);
}

namespace {

/// The intro's column of texts; with a card it paints the window's colour, nearly opaque, in a rounded
/// rectangle reaching into the margin around its content.
class IntroTextColumn final : public QWidget {
public:
    static constexpr int cardMargin = IntroViewController::textCardMargin;
    using QWidget::QWidget;
    void setBacked(bool backed) {
        if (backed == backed_) return;
        backed_ = backed;
        update();
    }
    bool isBacked() const { return backed_; }
    std::function<QRegion(const PaintedPixels&)> drawnBelow;
    std::uint64_t pixelsCopied() const { return kept_.pixelsCopied(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!backed_) return;
        // The card is kept: the visual's frames repaint it where they moved. Where the visual below laid the
        // card's colour itself, nothing is left to paint. The picture the card is painted into is found without a
        // painter where the window's backing store paints it (beginning one to ask was half of the card's paint at
        // each of the visual's frames); a painter tells elsewhere (a grab, a fractional scale).
        QRegion region = event->region();
        if (drawnBelow) {
            const double scale = devicePixelRatioF();
            if (const auto painted = paintedPixels(*this, scale)) {
                region -= drawnBelow(*painted);
            } else {
                QPainter probe(this);
                if (const auto drawn = paintedPixels(probe, scale)) region -= drawnBelow(*drawn);
            }
        }
        if (region.isEmpty()) return;
        const QColor fill = IntroViewController::textCardFill();
        const bool stale = fill != drawnFill_;
        drawnFill_ = fill;
        const QPaintEvent rest(region);
        kept_.paint(*this, rest, stale, [this, fill](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(rect()), IntroViewController::textCardRadius, IntroViewController::textCardRadius);
        });
    }
    void hideEvent(QHideEvent* event) override {
        kept_.clear();
        QWidget::hideEvent(event);
    }

private:
    bool backed_ = false;
    QColor drawnFill_;
    KeptDrawing kept_;
};

// The column's scroll view has no frame: its paints over the visual (at each of the visual's frames) have nothing
// of their own to draw, and begin no painter for an empty frame. The corner between two bars is drawn as before.
class IntroTextScrollView final : public AnimatingScrollView {
public:
    using AnimatingScrollView::AnimatingScrollView;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Paint && frameShape() == QFrame::NoFrame &&
            !(horizontalScrollBar()->isVisible() && verticalScrollBar()->isVisible()))
            return true;
        return AnimatingScrollView::event(event);
    }
};

}  // namespace

QColor IntroViewController::textCardFill() {
    QColor fill = platform::palettecolor::resolve(platform::PaletteColor::windowBackground);
    fill.setAlphaF(textCardOpacity);
    return fill;
}

void IntroViewController::setTextCardDrawnBelow(std::function<QRegion(const PaintedPixels&)> drawnBelow) {
    static_cast<IntroTextColumn*>(textColumn_)->drawnBelow = std::move(drawnBelow);
    textColumn_->update();
}

std::uint64_t IntroViewController::textCardPixelsCopied() const {
    return static_cast<IntroTextColumn*>(textColumn_)->pixelsCopied();
}

IntroFeatureView::IntroFeatureView(QWidget* parent)
    : QWidget(parent), imageView_(new KeptLabel(this)), titleLabel_(makeLabel(this, 13, QFont::DemiBold, true)),
      descriptionLabel_(makeLabel(this, 12, QFont::Normal, true)) {
    setObjectName("IntroFeatureView");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    imageView_->setFixedSize(kFeatureIcon, kFeatureIcon);
    imageView_->setAlignment(Qt::AlignCenter);
    row->addWidget(imageView_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The title takes at most two lines, the description at most three; what is cut off is read from the top.
    items::setMaximumLines(titleLabel_, 2);
    items::setMaximumLines(descriptionLabel_, 3);
    for (QLabel* label : {titleLabel_, descriptionLabel_}) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts->addWidget(titleLabel_);
    followSecondary(descriptionLabel_);
    texts->addWidget(descriptionLabel_);
    row->addLayout(texts, 1);
}

void IntroFeatureView::setImage(const std::optional<QImage>& image) {
    if (!image || image->isNull()) {
        imageView_->clear();
        return;
    }
    const double scale = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(image->scaled(QSize(kFeatureIcon, kFeatureIcon) * scale, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(scale);
    imageView_->setPixmap(pixmap);
}

std::size_t IntroProvider::Action::hashValue() const {
    return mix(std::hash<QString>{}(title), static_cast<std::size_t>(style));
}

IntroViewController::IntroViewController(QWidget* parent)
    : QWidget(parent), background_(new QWidget(this)), content_(new QWidget(this)),
      titleLabel_(makeLabel(content_, 26, QFont::Bold, true)), descriptionLabel_(makeLabel(content_, 13, QFont::Normal, true)),
      separator_(new IntroSeparatorView(content_)), featureStack_(new QVBoxLayout), accessoryStack_(new QHBoxLayout),
      actionStack_(new QHBoxLayout), sideContent_(new QWidget(content_)) {
    setObjectName("IntroViewController");
    background_->setObjectName("backgroundView");
    sideContent_->setObjectName("sideContentView");
    auto* columns = new QHBoxLayout(content_);
    columns_ = columns;
    // The text column keeps a margin of its own for its card; the page's margins give it back.
    constexpr int card = IntroTextColumn::cardMargin;
    columns->setContentsMargins(kLeading - card, kTop - card, kTrailing, kBottom - card);
    columns->setSpacing(kSpacing);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(titleLabel_);
    column->addSpacing(8);
    setSecondary(descriptionLabel_);
    column->addWidget(descriptionLabel_);
    separatorSpaces_[0] = new QSpacerItem(0, kSeparatorSpace, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(separatorSpaces_[0]);
    separator_->setFixedHeight(1);
    column->addWidget(separator_);
    separatorSpaces_[1] = new QSpacerItem(0, kSeparatorSpace, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(separatorSpaces_[1]);
    featureStack_->setSpacing(18);
    column->addLayout(featureStack_);
    column->addStretch(1);
    accessoryStack_->setSpacing(14);  // the warning text starts where the feature texts do
    column->addLayout(accessoryStack_);
    column->addSpacing(20);
    actionStack_->setSpacing(10);
    column->addLayout(actionStack_);
    auto* columnHost = new IntroTextColumn(content_);
    column->setContentsMargins(card, card, card, card);
    textLayout_ = column;
    columnHost->setLayout(column);
    columnHost->setMinimumWidth(kColumnWidth + 2 * card);
    columnHost->setMaximumWidth(500 + 2 * card);
    // A page shorter than the column scrolls it rather than squeezing its wrapped texts below their height. The
    // scroll view paints nothing, so the visual behind shows through as before; it takes no focus of its own.
    auto* scroll = new IntroTextScrollView(content_);
    scroll->setObjectName("introTextScrollView");
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(columnHost);
    columnHost->setAutoFillBackground(false);
    // The viewport stands on the base colour; the texts keep the window's (their foreground follows from it).
    columnHost->setBackgroundRole(QPalette::Window);
    // The column keeps its width when the scroll bar shows beside it.
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    scroll->setMinimumWidth(columnHost->minimumWidth() + bar);
    scroll->setMaximumWidth(columnHost->maximumWidth() + bar);
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    columns->addWidget(scroll, 0);
    textColumn_ = columnHost;
    textScroll_ = scroll;
    columnHost->installEventFilter(this);
    // Tab into the column from outside (the sidebar) brings the focused control into view as Tab within does.
    // It is done on the next turn: focus given as the window comes up arrives before the column's layout.
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !textColumn_->isAncestorOf(now)) return;
        QTimer::singleShot(0, this, [this, focused = QPointer<QWidget>(now)] {
            if (focused && focused->hasFocus())
                textScroll_->ensureWidgetVisible(focused, 0, IntroTextColumn::cardMargin);
        });
    });
    columns->addWidget(sideContent_, 1);
    applyColors();
    platform::onAppearanceChange(this, [this] { applyColors(); });
}

IntroViewController::~IntroViewController() {
    // Focus moves while the children go; the column they are checked against may be gone by then.
    disconnect(focusFollower_);
    // What the provider owns leaves the page first, so the page's destruction does not take it along.
    detachProviderViews();
}

void IntroViewController::applyColors() {
    separator_->setBackgroundColor(platform::systemcolor::resolve(platform::SystemColor::separator));
    setSecondary(descriptionLabel_);
}

void IntroViewController::detachProviderViews() {
    for (QWidget* child : brenlow::AutoLayout::childControllers(this)) brenlow::AutoLayout::detachFromParent(child);
    for (QObject* object : sideContent_->children())
        if (auto* view = qobject_cast<QWidget*>(object)) {
            view->hide();
            view->setParent(nullptr);
        }
}

void IntroViewController::setIntroProvider(std::shared_ptr<IntroProvider> provider) {
    provider_ = std::move(provider);
    if (provider_) setup(provider_);
}

void IntroViewController::setup(const std::shared_ptr<IntroProvider>& provider) {
    if (!provider) return;
    provider->introViewController = this;
    title_ = provider->title;
    static_cast<IntroTextColumn*>(textColumn_)->setBacked(provider->backsTexts);
    setWindowTitle(provider->title.value_or(QString()));
    titleLabel_->setText(provider->title.value_or(QString()));
    descriptionLabel_->setText(provider->description.value_or(QString()));

    removeAllSubviews(featureStack_);
    for (const auto& feature : provider->features) {
        auto* row = new IntroFeatureView(content_);
        row->titleLabel()->setText(feature.title.value_or(QString()));
        row->descriptionLabel()->setText(feature.description.value_or(QString()));
        row->setImage(feature.image);
        featureStack_->addWidget(row);
    }

    // The views of the previous provider leave (the side area shows one artwork at a time).
    detachProviderViews();
    if (provider->backgroundViewController) {
        brenlow::AutoLayout::embedChild(this, provider->backgroundViewController.get(), background_);
        provider->backgroundViewController->setGeometry(background_->rect());
    }
    if (provider->artworkView) {
        QWidget* artwork = provider->artworkView.get();
        artwork->setParent(sideContent_);
        brenlow::AutoLayout::applyConstraints(artwork, brenlow::ConstraintsSet::fillSuperview);
        artwork->setGeometry(sideContent_->rect());
        artwork->show();
    }
    fitColumns();
}

void IntroViewController::updateActions() {
    if (!provider_) return;
    removeAllSubviews(actionStack_);
    for (const auto& action : provider_->actions()) {
        auto* button = new KorvelButtonView(content_);
        button->setTitle(action.title);
        button->action = action.didPerformCallback;
        button->setStyle(action.style);
        button->setSize(KorvelButtonView::Size::standard);
        button->cornerRadius = 6;
        actionStack_->addWidget(button);
    }
    actionStack_->addStretch(1);

    removeAllSubviews(accessoryStack_);
    const auto accessory = provider_->accessoryAction();
    if (!accessory) return;
    auto* warning = new KeptLabel(content_);  // over the visual, as the feature icons
    warning->setFixedSize(32, 32);
    // A picture alone has no text: its name is what a screen reader says for it.
    warning->setAccessibleName("Warning");
    warning->setAccessibleDescription("Warning");
    // Drawn in the appearance's yellow, and again when the appearance changes while the page is up.
    const auto drawTriangle = [warning] {
        const double scale = warning->devicePixelRatioF();
        QPixmap triangle = QPixmap::fromImage(platform::SymbolImage::image(
            "exclamationmark.triangle", QSizeF(28, 28), platform::systemcolor::resolve(platform::SystemColor::systemYellow),
            scale));
        triangle.setDevicePixelRatio(scale);
        warning->setPixmap(triangle);
    };
    drawTriangle();
    platform::onAppearanceChange(warning, drawTriangle);
    warning->setAlignment(Qt::AlignCenter);
    accessoryStack_->addWidget(warning, 0, Qt::AlignTop);

    auto* texts = new QWidget(content_);
    auto* stack = new QVBoxLayout(texts);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    auto* title = makeLabel(texts, 13, QFont::Medium, false);
    title->setText(warningTitle);
    auto* description = makeLabel(texts, 12, QFont::Normal, true);
    description->setText(warningDescription);
    followSecondary(description);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 2);  // at most two lines
    auto* button = new QPushButton(accessory->title, texts);
    button->setMinimumHeight(28);
    button->setMinimumWidth(button->sizeHint().width() + 20);
    auto callback = accessory->didPerformCallback;
    setActionClosure<QPushButton>(button, [callback](QPushButton&) {
        if (callback) callback();
    });
    stack->addWidget(title);
    stack->addWidget(description);
    stack->addWidget(button, 0, Qt::AlignLeft);
    accessoryStack_->addWidget(texts, 1);
}

std::vector<QWidget*> IntroViewController::arrangedSubviews(const QBoxLayout* stack) {
    std::vector<QWidget*> views;
    for (int i = 0; i < stack->count(); ++i)
        if (QWidget* widget = stack->itemAt(i)->widget()) views.push_back(widget);
    return views;
}

void IntroViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // the window coming back from the dock is no new appearance
    updateActions();
    if (provider_) provider_->viewWillAppear();
}

void IntroViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    if (provider_) provider_->viewDidDisappear();
}

void IntroViewController::resizeEvent(QResizeEvent* event) {
    background_->setGeometry(rect());
    content_->setGeometry(rect());
    fitColumns();
    QWidget::resizeEvent(event);
}

bool IntroViewController::eventFilter(QObject* watched, QEvent* event) {
    // New texts or buttons in the column change the height it needs.
    if (watched == textColumn_ && event->type() == QEvent::LayoutRequest) QTimer::singleShot(0, this, [this] { fitColumns(); });
    return QWidget::eventFilter(watched, event);
}

void IntroViewController::fitColumns() {
    if (fitting_ || !textColumn_) return;
    fitting_ = true;
    constexpr int card = IntroTextColumn::cardMargin;
    const int bar = textScroll_->verticalScrollBar()->sizeHint().width();
    // Across: the artwork shows beside the column only where it fits whole (its own clear margin may lie in the
    // room beside it and in the page's margin); the column alone narrows with the page. An artwork still hidden
    // (the uninstaller's wall waits for its icons) keeps its room, so that it shows whole when it comes.
    int artwork = 0, clear = 0;
    for (QObject* object : sideContent_->children())
        if (auto* view = qobject_cast<QWidget*>(object)) {
            artwork = std::max({artwork, view->minimumWidth(), view->minimumSizeHint().width()});
            if (dynamic_cast<IntroArtworkView*>(view)) clear = IntroArtworkView::clearMargin;
            else if (dynamic_cast<AnimatingGridView*>(view)) clear = static_cast<int>(AnimatingGridView::sideMargin);
        }
    const int leastColumn = kColumnWidth + 2 * card;
    const int leading = kLeading - card;
    // Short of room, the artwork's clear margin goes first, then the column gives a little of its width.
    const int roomy = leading + leastColumn + bar + kSpacing + artwork + kTrailing;
    const int shortfall = std::clamp(roomy - width(), 0, 2 * clear + kColumnGive);
    const bool side = width() >= roomy - 2 * clear - kColumnGive;
    const int marginsGiven = std::min(shortfall, 2 * clear);
    if (sideContent_->isHidden() == side) sideContent_->setVisible(side);
    const int spacing = side ? kSpacing - marginsGiven / 2 : kSpacing;
    if (columns_->spacing() != spacing) columns_->setSpacing(spacing);
    const int column = side ? leastColumn - (shortfall - marginsGiven)
                            : std::clamp(width() - leading - kTrailing - bar, kNarrowestColumnWidth + 2 * card, leastColumn);
    if (textColumn_->minimumWidth() != column) {
        textColumn_->setMinimumWidth(column);
        textScroll_->setMinimumWidth(column + bar);
    }
    // The column alone keeps to the leading margin; the room its widest leaves goes to the trailing one.
    const int trailing = side ? kTrailing - (marginsGiven - marginsGiven / 2)
                              : std::max(kTrailing, width() - leading - textScroll_->maximumWidth());
    if (columns_->contentsMargins().right() != trailing) {
        const QMargins margins = columns_->contentsMargins();
        columns_->setContentsMargins(margins.left(), margins.top(), trailing, margins.bottom());
    }
    columns_->activate();
    // Down: the page's margins above and below the column, the room around the separator and the card's margin
    // above and below its texts give way before the column scrolls, so a scroll bar shows only for texts that do not
    // fit (never for the card's own margin alone), and the card keeps clear of the page's edges while it can.
    // At the column's width without a scroll bar beside it: one shown now would make it taller than it is. What
    // the column needs with its own room whole: the room it has now, taken out, and the whole added.
    const QMargins padding = textLayout_->contentsMargins();
    const int spaces = separatorSpaces_[0]->sizeHint().height() + separatorSpaces_[1]->sizeHint().height();
    const int needed = textColumn_->heightForWidth(std::clamp(textScroll_->maximumViewportSize().width(),
                                                              textColumn_->minimumWidth(), textColumn_->maximumWidth())) -
                       padding.top() - padding.bottom() - spaces + 2 * card + 2 * kSeparatorSpace;
    const int top = kTop - card, bottom = kBottom - card;
    int tooShort = std::max(0, needed + top + bottom - height());
    // Takes up to `most` of what is short, as given.
    const auto give = [&tooShort](int most) {
        const int given = std::min(tooShort, most);
        tooShort -= given;
        return given;
    };
    const int clearGiven = give(top + bottom - 2 * kLeastClear);
    const int spaceGiven = give(2 * (kSeparatorSpace - kTightSeparatorSpace));
    const int paddingGiven = give(2 * (card - kTightCardMargin));
    const int restGiven = give(2 * kLeastClear);
    // The margins give in proportion to their size, down to the least clear, then alike.
    const int newTop = top - clearGiven * (top - kLeastClear) / (top + bottom - 2 * kLeastClear) - restGiven / 2;
    const int newBottom = top + bottom - clearGiven - restGiven - newTop;
    const int above = kSeparatorSpace - (spaceGiven + 1) / 2, below = kSeparatorSpace - spaceGiven / 2;
    const int padTop = card - (paddingGiven + 1) / 2, padBottom = card - paddingGiven / 2;
    bool changed = false;
    for (const auto& [space, height] : {std::pair{separatorSpaces_[0], above}, std::pair{separatorSpaces_[1], below}})
        if (space->sizeHint().height() != height) {
            space->changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
            changed = true;
        }
    if (padding.top() != padTop || padding.bottom() != padBottom) {
        textLayout_->setContentsMargins(padding.left(), padTop, padding.right(), padBottom);
        changed = true;
    }
    if (changed) {
        textLayout_->invalidate();
        // The scroll view lays the column out again now, not at a later turn: until then it would scroll (and show
        // a bar for) the height the column had.
        QEvent relayout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(textScroll_->viewport(), &relayout);
    }
    const QMargins margins = columns_->contentsMargins();
    if (changed || margins.top() != newTop || margins.bottom() != newBottom) {
        columns_->setContentsMargins(margins.left(), newTop, margins.right(), newBottom);
        columns_->activate();
    }
    fitting_ = false;
}

}  // namespace korvel
