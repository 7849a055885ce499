#pragma once

#include <QString>

namespace brenlow::feedbacktext {

/// The most characters a report's title or description, or a comment, may hold.
inline constexpr int maxCharacters = 1000;
/// The fewest characters a comment needs once trimmed.
inline constexpr int minCommentCharacters = 10;

/// Characters as the user perceives them (grapheme clusters), not code units.
int characterCount(const QString& text);
/// The first `limit` characters of `text` (all of it when it is shorter); a cluster is never split.
QString limitCharacters(const QString& text, int limit = maxCharacters);

/// Leading and trailing spaces and tabs removed; line breaks stay (a report's fields).
QString trimSpacesAndTabs(const QString& text);
/// Leading and trailing white space and line breaks removed (a comment).
QString trimWhitespace(const QString& text);

/// A report can go once its trimmed title is not empty, nothing is being sent and no attachment rule is broken.
bool canSubmitReport(const QString& title, bool isSubmitting, bool attachmentRuleBroken);
/// A comment can go once it holds at least ten characters after trimming and nothing is being sent.
bool canSubmitComment(const QString& text, bool isSubmitting);

}  // namespace brenlow::feedbacktext
