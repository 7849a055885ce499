/*
 * Builds the about window and the acknowledgements window reached from it. AboutWindowController
 * keeps one window for the process and, at each showing, replaces the AboutView inside it with one
 * built from the provider's current content. The view lays out its labels and buttons once in the
 * constructor, paints the bands behind them itself, and creates the acknowledgements window on the
 * first request. That second window has no parent widget, so the view's destructor disposes of it.
 */
#include "BrenlowProduct/About/AboutView.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include "BrenlowProduct/About/AcknowledgementsView.hpp"
#include "Platform/UI/Appearance/PaletteColor.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace brenlow {

namespace {

// The icon's 194 with 20 above and below, 234 in all; the 194 has to stay equal to
// AboutView::iconWidth.
constexpr int topHeight = 20 + 194 + 20;
constexpr int textColumnWidth = 300;

QFont sizedFont(const QWidget* widget, int pixels, QFont::Weight weight) {
    QFont f = widget->font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void colour(QWidget* widget, QPalette::ColorRole role, platform::SystemColor name, double alpha = 1) {
    QPalette palette = widget->palette();
    QColor value = platform::systemcolor::resolve(name);
    value.setAlphaF(value.alphaF() * alpha);
    palette.setColor(role, value);
    widget->setPalette(palette);
}

// Sizes the window before reading its frame, as the centre depends on the final size. The frame
// includes the title bar once the window is shown, which is why callers bring the window forward
// first. Without any screen the position is left alone.
void centreOnScreen(QWidget* window) {
    window->adjustSize();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void bringForward(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

// Both values go into one arg() call, which replaces the markers in a single pass: a version that
// itself contains "%2" is shown as it is. Two chained calls would put the build into it.
std::optional<std::string> AboutView::versionText(const AboutContent& content) {
    if (!content.shortVersion || !content.build) return std::nullopt;
    return QString::fromStdString(content.versionFormat)
        .arg(QString::fromStdString(*content.shortVersion), QString::fromStdString(*content.build))
        .toStdString();
}

AboutView::AboutView(AboutContent content, QWidget* parent) : QWidget(parent), content_(std::move(content)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Top: the icon and the texts.
    auto* top = new QWidget(this);
    top->setFixedHeight(topHeight);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* icon = new QLabel(top);
    icon->setFixedSize(iconColumnWidth, topHeight);
    icon->setAlignment(Qt::AlignCenter);
    icon->setAccessibleName(QStringLiteral("Application icon"));
    // The label's size is fixed above, so a missing icon leaves the texts where they are.
    if (!content_.appIcon.isNull()) icon->setPixmap(content_.appIcon.pixmap(QSize(iconWidth, iconWidth)));
    row->addWidget(icon);

    auto* texts = new QWidget(top);
    texts->setFixedWidth(textColumnWidth);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(20, 40, 20, 10);
    textColumn->setSpacing(6);
    const QString name = QString::fromStdString(content_.bundleName.value_or("Unknown"));
    title_ = plainLabel(name, texts);
    QFont titleFont = sizedFont(this, 44, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.8);
    title_->setFont(titleFont);
    // Laid out at its full size, but drawn fully transparent: the icon carries the name.
    colour(title_, QPalette::WindowText, platform::SystemColor::label, 0);
    title_->setAccessibleName(name);
    textColumn->addWidget(title_);
    auto* credit = plainLabel(QString::fromStdString(content_.creditText), texts);
    credit->setFont(sizedFont(this, 20, QFont::DemiBold));
    credit->setContentsMargins(1, 0, 0, 0);
    colour(credit, QPalette::WindowText, platform::SystemColor::secondaryLabel);
    textColumn->addWidget(credit);
    // Takes up the spare height, which holds the legal line at the bottom of the column.
    textColumn->addStretch(1);
    auto* legal = plainLabel(QString::fromStdString(content_.legalNotice), texts);
    legal->setFont(sizedFont(this, 12, QFont::Normal));
    legal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colour(legal, QPalette::WindowText, platform::SystemColor::secondaryLabel);
    textColumn->addWidget(legal);
    row->addWidget(texts);
    column->addWidget(top);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setObjectName(QStringLiteral("divider"));
    column->addWidget(divider);

    // The bar: version, acknowledgements, website.
    auto* bar = new QWidget(this);
    bar->setFixedHeight(barHeight);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(20, 0, 20, 0);
    buttons->setSpacing(8);
    const auto version = versionText(content_);
    version_ = plainLabel(QString::fromStdString(version.value_or("")), bar);
    version_->setFont(sizedFont(this, 14, QFont::Normal));
    // A hidden label takes no room in the layout; the stretch after it still keeps the buttons at
    // the right edge.
    version_->setVisible(version.has_value());
    buttons->addWidget(version_);
    buttons->addStretch(1);
    acknowledgements_ = new QPushButton(QString::fromStdString(content_.acknowledgementsTitle), bar);
    acknowledgements_->setVisible(content_.acknowledgementsPath.has_value());
    connect(acknowledgements_, &QPushButton::clicked, this, [this] { openAcknowledgements(); });
    buttons->addWidget(acknowledgements_);
    website_ = new QPushButton(QString::fromStdString(content_.visitWebsiteTitle), bar);
    website_->setFlat(true);
    website_->setCursor(Qt::PointingHandCursor);
    colour(website_, QPalette::ButtonText, platform::SystemColor::link);
    connect(website_, &QPushButton::clicked, this, [this] {
        if (content_.openWebsite) content_.openWebsite();
    });
    buttons->addWidget(website_);
    column->addWidget(bar);

    setTabOrder(acknowledgements_, website_);
    // 260 + 300 wide and 234 + 1 + 50 high, so 560 by 285. paintEvent relies on the same sums to
    // place its bands.
    setFixedSize(iconColumnWidth + textColumnWidth, topHeight + 1 + barHeight);
}

// The pointer is a QPointer, so it is null if the window has already been destroyed. deleteLater
// leaves the deletion to the event loop, after any handler of that window still running.
AboutView::~AboutView() {
    if (acknowledgementsWindow_) acknowledgementsWindow_->deleteLater();
}

// Three bands: rows 0 to 233 behind the icon and texts, row 234 as the dividing line, and the rest
// behind the bar. The divider widget only reserves its row in the layout; the line is drawn here.
// Colours are resolved at each paint, so a repaint picks up the current appearance.
void AboutView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), topHeight), platform::palettecolor::resolve(platform::PaletteColor::sidebarBackground));
    p.fillRect(QRect(0, topHeight, width(), 1), platform::palettecolor::resolve(platform::PaletteColor::hairline));
    p.fillRect(QRect(0, topHeight + 1, width(), height() - topHeight - 1),
               platform::palettecolor::resolve(platform::PaletteColor::windowBackground));
}

// windowHandle() is null until the window has a native counterpart, hence the check before the
// move is handed to the window system.
void AboutView::mousePressEvent(QMouseEvent* event) {
    // The window moves when its background is dragged.
    if (event->button() == Qt::LeftButton && window()->windowHandle()) window()->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void AboutView::openAcknowledgements() {
    if (!content_.acknowledgementsPath) return;
    // Closing the window only hides it, so a later request finds it here and shows it again with
    // the text it has already read.
    if (!acknowledgementsWindow_) {
        auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                Qt::WindowMinimizeButtonHint);
        window->setWindowTitle(QString::fromStdString(content_.acknowledgementsTitle));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        acknowledgementsView_ = new AcknowledgementsView(*content_.acknowledgementsPath, window);
        layout->addWidget(acknowledgementsView_);
        // The view inside has a fixed size and the margins are zero, so the hint is exactly that
        // size.
        window->setFixedSize(window->sizeHint());
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        connect(escape, &QShortcut::activated, window, &QWidget::close);
        acknowledgementsWindow_ = window;
    }
    bringForward(acknowledgementsWindow_);
    centreOnScreen(acknowledgementsWindow_);
}

AboutWindowController& AboutWindowController::shared() {
    // Allocated and never deleted, so no static destructor touches the window after the
    // application object is gone.
    static AboutWindowController* controller = new AboutWindowController();  // kept for the process
    return *controller;
}

AboutWindowController::AboutWindowController() {
    window_ = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window_->setObjectName(QStringLiteral("AboutWindow"));
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes the window follow the size of whichever view is in the layout, including after
    // showAbout has swapped it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
    QObject::connect(escape, &QShortcut::activated, window_, &QWidget::close);
}

void AboutWindowController::showAbout() {
    if (!window_) return;
    // The previous view goes first, and its destructor takes the acknowledgements window it opened
    // along. Pointers to the old view or its buttons are invalid after this call.
    if (view_) {
        window_->layout()->removeWidget(view_);
        delete view_;
    }
    // Without a provider the content is empty: the title reads "About Unknown", and the version
    // and the acknowledgements button stay hidden.
    AboutContent content = provider_ ? provider_() : AboutContent{};
    // Has to come before the content is moved into the view on the next line.
    window_->setWindowTitle(QString::fromStdString("About " + content.bundleName.value_or("Unknown")));
    auto* view = new AboutView(std::move(content), window_);
    view_ = view;
    window_->layout()->addWidget(view);
    // Tied to the window it was asked from: window managers that keep new windows from taking the focus still
    // hand it to a window of the active one, so Escape reaches the About window and not the one below.
    QWidget* from = QApplication::activeWindow();
    if (from && from != window_) {
        // windowHandle() returns null before the native window exists, and winId() creates it.
        // Left out, the first showing would skip the tie.
        window_->winId();  // the native window, to tie
        if (QWindow* handle = window_->windowHandle()) handle->setTransientParent(from->windowHandle());
    }
    bringForward(window_);
    centreOnScreen(window_);
    // isVisible() is true only when the window is shown too, so this has to follow bringForward;
    // earlier, the focus would always go to the website button.
    if (view->acknowledgementsButton()->isVisible()) view->acknowledgementsButton()->setFocus();
    else view->websiteButton()->setFocus();
}

}  // namespace brenlow
