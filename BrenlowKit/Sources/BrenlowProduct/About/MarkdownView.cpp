/*
 * Converts Markdown to HTML with cmark and shows it in a text browser sized to its content. The
 * browser's own link handling is off; clicks arrive through anchorClicked, where only http and
 * https go on to the desktop.
 */
#include "BrenlowProduct/About/MarkdownView.hpp"

#include <cmath>
#include <cstdlib>

#include <QDesktopServices>
#include <QTextDocument>

#include <cmark-gfm.h>

#include "Platform/UI/Appearance/SystemColor.hpp"

namespace brenlow {

std::string markdownToHtml(std::string_view markdown) {
    // Without CMARK_OPT_UNSAFE raw HTML and dangerous link schemes (javascript:, file: …) are left out.
    char* html = cmark_markdown_to_html(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT | CMARK_OPT_SMART);
    // cmark allocates the result with malloc, so it is copied and then released with free.
    if (!html) return {};
    std::string result(html);
    std::free(html);
    return result;
}

MarkdownView::MarkdownView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Acknowledgements"));
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
            QDesktopServices::openUrl(url);
    });
}

// The order matters: the style sheet applies only to HTML set after it, and the height is known
// only once the text is laid out at `width`. A height of 812.4 becomes 813 + 2 = 815.
void MarkdownView::setMarkdown(const std::string& markdown, int width) {
    document()->setDocumentMargin(0);
    // Links in the appearance's link colour (the document's own default blue is unreadable on dark).
    document()->setDefaultStyleSheet(
        QStringLiteral("a { color: %1; }").arg(platform::systemcolor::resolve(platform::SystemColor::link).name()));
    setHtml(QString::fromStdString(markdownToHtml(markdown)));
    setFixedWidth(width);
    document()->setTextWidth(width);
    setFixedHeight(static_cast<int>(std::ceil(document()->size().height())) + 2);
}

// An invalid variant for every request, so an image named in the text is never fetched.
QVariant MarkdownView::loadResource(int, const QUrl&) { return {}; }

}  // namespace brenlow
