/*
 * Measures, cuts and trims the text typed for feedback and decides whether it may be sent. Lengths
 * count grapheme clusters found by Qt's boundary finder, while the trims work on single code
 * units. Both submit checks trim first, so blanks alone never qualify.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackTextRules.hpp"

#include <QTextBoundaryFinder>

namespace brenlow::feedbacktext {

int characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

QString limitCharacters(const QString& text, int limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype position = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        // The finder gives -1 once it is past the end, so a text with fewer clusters than the
        // limit comes back whole.
        if (next < 0) return text;
        position = next;
        ++count;
    }
    // With a limit of 0 or less the loop never runs, position stays 0 and the result is empty.
    return position >= text.size() ? text : text.left(position);
}

QString trimSpacesAndTabs(const QString& text) {
    qsizetype start = 0, end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

QString trimWhitespace(const QString& text) { return text.trimmed(); }

bool canSubmitReport(const QString& title, bool isSubmitting, bool attachmentRuleBroken) {
    return !trimSpacesAndTabs(title).isEmpty() && !isSubmitting && !attachmentRuleBroken;
}

bool canSubmitComment(const QString& text, bool isSubmitting) {
    return characterCount(trimWhitespace(text)) >= minCommentCharacters && !isSubmitting;
}

}  // namespace brenlow::feedbacktext
