#pragma once

#include <functional>
#include <memory>

#include <QUrl>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace korvel {

/// A window that previews one file: an image in a format Qt reads, scaled to fit, the beginning of a text file
/// (by its type, or by its content where the type says nothing), or otherwise the file's icon and facts, with a button that opens it in the desktop's default application. Files are read on
/// a worker thread; only the latest request is shown. Arrow keys are handed to the owner (the outline moves).
class EntryPreviewWindow : public QWidget {
    Q_OBJECT
public:
    /// What the window shows.
    enum class Kind { nothing, loading, image, text, facts };
    /// The largest part of a text file read for the preview.
    static constexpr qint64 textLimit = 256 * 1024;

    explicit EntryPreviewWindow(QWidget* parent = nullptr);
    void showURL(const QUrl& url);
    void showNothing();
    /// Centres the window over `window`'s window, inside that window's screen.
    void placeOver(const QWidget* window);

    Kind kind() const { return kind_; }
    const QUrl& url() const { return url_; }
    QLabel* factsLabel() const { return facts_; }
    QPlainTextEdit* textView() const { return text_; }

    /// Up (-1) or down (+1) was pressed.
    std::function<void(int)> onArrowKey;

    /// What a worker read of a file.
    struct Loaded;

signals:
    void contentShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void present(const Loaded& loaded, quint64 request);
    void showScaledImage();

    Kind kind_ = Kind::nothing;
    QUrl url_;
    quint64 request_ = 0;
    QStackedWidget* stack_;
    QLabel* image_;
    QPlainTextEdit* text_;
    QLabel* icon_;
    QLabel* facts_;
    QPushButton* open_;
    std::shared_ptr<QImage> imageData_;
};

}  // namespace korvel
