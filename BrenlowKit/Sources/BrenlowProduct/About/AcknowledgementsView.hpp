#pragma once

#include <optional>
#include <string>

#include <QScrollArea>

namespace brenlow {

class MarkdownView;

/// The acknowledgements: the Markdown file drawn on a rounded card 500 wide in a scroll area 600 high. The file
/// is read when the view is first shown; an unreadable file leaves the area empty.
class AcknowledgementsView final : public QScrollArea {
public:
    static constexpr int contentWidth = 500;
    static constexpr int viewHeight = 600;

    /// `path`: a file or a Qt resource (":/…").
    explicit AcknowledgementsView(QString path, QWidget* parent = nullptr);

    /// The text read, or none before the first showing or when the file could not be read.
    const std::optional<std::string>& text() const { return text_; }
    MarkdownView* markdownView() const { return markdown_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString path_;
    std::optional<std::string> text_;
    QWidget* card_ = nullptr;
    MarkdownView* markdown_ = nullptr;
};

}  // namespace brenlow
