#pragma once

#include <string>
#include <string_view>

#include <QTextBrowser>

namespace brenlow {

/// CommonMark to HTML; raw HTML in the text is left out, so the result holds only what Markdown itself makes.
std::string markdownToHtml(std::string_view markdown);

/// Draws a Markdown text (headings, paragraphs, lists, links, code) at the height of its content. It loads no
/// resource (images, style sheets) from anywhere; a web link opens in the browser, any other link does nothing.
class MarkdownView final : public QTextBrowser {
public:
    explicit MarkdownView(QWidget* parent = nullptr);
    /// Shows the text laid out `width` wide; the view takes the text's height.
    void setMarkdown(const std::string& markdown, int width);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

}  // namespace brenlow
