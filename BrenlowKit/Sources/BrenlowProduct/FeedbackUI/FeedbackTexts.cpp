/*
 * Keeps one process-wide set of texts, created on first use; references from shared() stay valid
 * when setShared replaces its contents.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"

#include <utility>

namespace brenlow {

namespace {
FeedbackTexts& storage() {
    static FeedbackTexts texts;
    return texts;
}
}  // namespace

const FeedbackTexts& FeedbackTexts::shared() { return storage(); }

void FeedbackTexts::setShared(FeedbackTexts texts) { storage() = std::move(texts); }

}  // namespace brenlow
