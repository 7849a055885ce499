/*
 * Shows one file at a time in a window of its own, as a picture, as text or as a short list of
 * facts. Asking for a file puts its name and icon up at once, then reads the content on a
 * background thread and brings the result back through the application's event queue. Each request
 * takes a new number, and a result is shown only while its number is still the latest, so quick
 * moves through a list cannot end on an older file. The three pages sit in one stack and are
 * chosen by index.
 */
#include "Korvel/Legacy/LegacyUI/GroupedResults/EntryPreviewWindow.hpp"

#include <algorithm>

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStringDecoder>
#include <QThreadPool>
#include <QVBoxLayout>

#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsText.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {

// What a load hands from the worker to the GUI thread. The picture is a QImage because a QPixmap
// belongs to the GUI thread. The facts are filled for a missing file too; the image or the text
// only when the kind says so.
struct EntryPreviewWindow::Loaded {
    Kind kind = Kind::facts;
    QImage image;
    QString text;
    QString facts;
};

namespace {

// Text of any kind: plain text and what is written as text (JSON, XML, scripts, desktop entries).
bool isTextType(const QMimeType& mime) {
    // Asks for inheritance, not equality, so types derived from plain text, such as source code,
    // count as well.
    if (mime.inherits(QStringLiteral("text/plain"))) return true;
    for (const char* name : {"application/json", "application/xml", "application/x-shellscript",
                             "application/x-desktop", "application/toml", "application/x-yaml"})
        if (mime.inherits(QLatin1String(name))) return true;
    return false;
}

// Runs on a worker thread, so it must touch no widget. An image is tried first, then text;
// whatever is neither stays with the facts.
EntryPreviewWindow::Loaded load(const QString& path) {
    EntryPreviewWindow::Loaded result;
    const QFileInfo info(path);
    const auto mime = QMimeDatabase().mimeTypeForFile(info);
    // The facts are shown as rich text, so names and paths are escaped: a file called "a<b>.txt"
    // would otherwise be read as markup.
    QStringList facts{QStringLiteral("<b>%1</b>").arg(info.fileName().toHtmlEscaped())};
    if (info.exists()) facts << mime.comment().toHtmlEscaped();
    if (!info.exists()) {
        facts << QObject::tr("The file is no longer there.");
    } else {
        if (info.isFile()) facts << resultSizeText(static_cast<std::uint64_t>(info.size()));
        facts << QLocale().toString(info.lastModified(), QLocale::LongFormat).toHtmlEscaped();
        facts << info.absoluteFilePath().toHtmlEscaped();
        // Only Qt's own readers look at the file: an image format Qt reads, whatever the file's name says, or
        // text. Nothing in the file is run or handed to another program.
        QImageReader reader(path);
        // Applies the orientation stored in the picture, so a photo taken sideways stands upright.
        reader.setAutoTransform(true);
        if (info.isFile() && reader.canRead()) {
            QImage image = reader.read();
            // A readable header does not mean that the whole picture decodes. A null image leaves
            // the kind unchanged, and the file still gets its chance as text.
            if (!image.isNull()) {
                result.kind = EntryPreviewWindow::Kind::image;
                result.image = std::move(image);
            }
        }
        if (result.kind != EntryPreviewWindow::Kind::image && info.isFile()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                // Reads no more than the limit, so a huge log costs no more than a short one.
                const QByteArray bytes = file.read(EntryPreviewWindow::textLimit);
                auto decoder = QStringDecoder(QStringDecoder::Utf8);
                QString text = decoder(bytes);
                // A text type shows even with a stray byte; a file of no known type shows when it reads as text
                // (UTF-8 without NUL bytes), as a log or a configuration file without a suffix does.
                const bool cutShort = bytes.size() == EntryPreviewWindow::textLimit;
                // At the limit the cut may fall inside a multi-byte character, so decoding errors
                // do not count there. An empty file does not pass here and shows as text only by
                // its type.
                const bool readsAsText = !bytes.isEmpty() && (!decoder.hasError() || cutShort);
                if (!bytes.contains('\0') && (isTextType(mime) || readsAsText)) {
                    result.kind = EntryPreviewWindow::Kind::text;
                    result.text = std::move(text);
                }
            }
        }
    }
    result.facts = facts.join("<br>");
    return result;
}

}  // namespace

EntryPreviewWindow::EntryPreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), stack_(new QStackedWidget(this)), image_(new QLabel), text_(new QPlainTextEdit),
      icon_(new QLabel), facts_(new QLabel), open_(new QPushButton(tr("Open with Default Application"), this)) {
    setObjectName("EntryPreviewWindow");
    setWindowTitle(tr("Preview"));
    resize(640, 520);
    image_->setAlignment(Qt::AlignCenter);
    // An explicit minimum replaces the label's own, which follows its pixmap; without it the
    // window could not be made smaller than the picture shown.
    image_->setMinimumSize(64, 64);
    text_->setReadOnly(true);
    text_->setFocusPolicy(Qt::NoFocus);  // arrow keys move through the entries, not the text
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* factsPage = new QWidget;
    auto* factsLayout = new QVBoxLayout(factsPage);
    factsLayout->addStretch();
    icon_->setAlignment(Qt::AlignCenter);
    facts_->setAlignment(Qt::AlignCenter);
    facts_->setWordWrap(true);
    facts_->setTextFormat(Qt::RichText);
    facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    factsLayout->addWidget(icon_);
    factsLayout->addWidget(facts_);
    factsLayout->addStretch();
    // The order of adding sets the indices used below: 0 facts, 1 image, 2 text.
    stack_->addWidget(factsPage);
    stack_->addWidget(image_);
    stack_->addWidget(text_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stack_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open_);
    layout->addLayout(buttons);
    connect(open_, &QPushButton::clicked, this, [this] {
        if (url_.isLocalFile()) QDesktopServices::openUrl(url_);
    });
    showNothing();
}

void EntryPreviewWindow::placeOver(const QWidget* window) {
    if (!window) return;
    const QRect over = window->window()->geometry();
    QRect placed(QPoint(), size());
    placed.moveCenter(over.center());
    // Kept on the window's screen, its top-left corner first.
    if (const QScreen* screen = window->screen()) {
        const QRect room = screen->availableGeometry();
        // Right and bottom come before left and top, so a window larger than the screen keeps its
        // top-left corner visible. For example, 640 wide and centred at x 1800 it spans 1481 to
        // 2120; on a screen ending at 1919 it moves to start at 1280.
        placed.moveRight(std::min(placed.right(), room.right()));
        placed.moveBottom(std::min(placed.bottom(), room.bottom()));
        placed.moveLeft(std::max(placed.left(), room.left()));
        placed.moveTop(std::max(placed.top(), room.top()));
    }
    move(placed.topLeft());
}

void EntryPreviewWindow::showNothing() {
    // Makes a load still running out of date, so its result cannot replace the empty page.
    ++request_;
    url_ = QUrl();
    kind_ = Kind::nothing;
    imageData_.reset();
    icon_->clear();
    facts_->setText(tr("Nothing to preview"));
    stack_->setCurrentIndex(0);
    open_->setEnabled(false);
}

void EntryPreviewWindow::showURL(const QUrl& url) {
    if (!url.isLocalFile()) {
        showNothing();
        return;
    }
    const quint64 request = ++request_;
    url_ = url;
    kind_ = Kind::loading;
    setWindowTitle(QFileInfo(url.toLocalFile()).fileName());
    const QFileInfo info(url.toLocalFile());
    QIcon icon = info.exists() ? QFileIconProvider().icon(info) : QIcon();
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_FileIcon);
    icon_->setPixmap(icon.pixmap(QSize(96, 96), devicePixelRatioF()));
    open_->setEnabled(info.exists());
    facts_->setText(QStringLiteral("<b>%1</b>").arg(info.fileName().toHtmlEscaped()));
    stack_->setCurrentIndex(0);
    // The window may be destroyed before the load ends. The pointer is therefore tested on the GUI
    // thread, and the call is posted to the application, not to the window.
    QPointer<EntryPreviewWindow> self(this);
    const QString path = url.toLocalFile();
    platform::backgroundWork().start([self, path, request] {
        auto loaded = std::make_shared<Loaded>(load(path));
        QMetaObject::invokeMethod(
            qApp, [self, loaded, request] {
                if (self) self->present(*loaded, request);
            },
            Qt::QueuedConnection);
    });
}

void EntryPreviewWindow::present(const Loaded& loaded, quint64 request) {
    if (request != request_) return;  // a newer file was asked for meanwhile
    kind_ = loaded.kind;
    facts_->setText(loaded.facts);
    switch (loaded.kind) {
    case Kind::image:
        // Keeps the picture at full size, so that each resize scales from the original and not
        // from an already reduced copy.
        imageData_ = std::make_shared<QImage>(loaded.image);
        stack_->setCurrentIndex(1);
        showScaledImage();
        break;
    case Kind::text:
        text_->setPlainText(loaded.text);
        stack_->setCurrentIndex(2);
        break;
    default:
        stack_->setCurrentIndex(0);
        break;
    }
    emit contentShown();
}

// Fits the picture to the label in device pixels and never enlarges it. With a 600 by 400 label at
// ratio 2 the room is 1200 by 800: a 2400 by 1200 picture becomes 1200 by 600 and covers 600 by
// 300 of the label.
void EntryPreviewWindow::showScaledImage() {
    if (!imageData_ || imageData_->isNull()) return;
    const qreal ratio = devicePixelRatioF();
    QSize room = image_->size() * ratio;
    QImage scaled = imageData_->size().width() > room.width() || imageData_->size().height() > room.height()
                        ? imageData_->scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        : *imageData_;
    scaled.setDevicePixelRatio(ratio);
    image_->setPixmap(QPixmap::fromImage(scaled));
}

void EntryPreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The kind decides, since the picture of an earlier file may still be held while another loads
    // or shows as text.
    if (kind_ == Kind::image) showScaledImage();
}

void EntryPreviewWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        if (onArrowKey) onArrowKey(-1);
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        if (onArrowKey) onArrowKey(1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace korvel
