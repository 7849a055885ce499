#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace brenlow {

/// The fixed texts of the feedback screens. The product module has no text table of its own: the program fills
/// this once from its table (Korvel's "feedback_" texts) and every screen reads `FeedbackTexts::shared()`; the
/// defaults are the English texts, so a host without a table (the tests, a gallery) still reads well. Data from
/// the backend, badge and filter labels and error descriptions are never looked up here.
struct FeedbackTexts {
    // The screen.
    std::string windowTitle = "Feedback";
    std::string filter = "Filter";
    std::string discord = "Discord";
    std::string submit = "Submit";
    std::string noTopicsFound = "No topics found";
    /// Shown in place of the topics and on the form while the build has no feedback service to send to.
    std::string notSetUp = "Feedback cannot be sent from this copy: no feedback service is set up.";
    /// "Be part of shaping your " + the product name + " experience."
    std::function<std::string(const std::string& productName)> heading = [](const std::string& name) {
        return "Be part of shaping your " + name + " experience.";
    };
    std::string headingDescription = "Submit your own ideas, and vote for the features that matter most to you.";
    std::string defaultProductName = "App";
    std::string featureRequests = "Feature Requests";
    std::string refresh = "Refresh";

    // Rows and the detail card.
    std::function<std::string(std::int64_t)> voteCount = [](std::int64_t n) { return std::to_string(n); };
    std::function<std::string(std::int64_t)> requestCount = [](std::int64_t n) {
        return std::to_string(n) + " request" + (n == 1 ? "" : "s");
    };
    std::string noRequestsYet = "No requests yet";
    std::string shareYourThoughts = "Share your thoughts…";
    std::string localTopicNote = "Waiting for review. Votes and comments open once it is published.";
    std::string vote = "Vote";
    std::string sendComment = "Send";
    std::string close = "Close";

    // The form.
    std::string submitFeedback = "Submit Feedback";
    std::string type = "Type";
    std::string title = "Title";
    std::string titlePlaceholderBug = "What went wrong?";
    std::string titlePlaceholderIdea = "What's your idea?";
    std::string description = "Description";
    std::string email = "Email";
    std::string optional = "Optional";
    std::string cancel = "Cancel";
    std::string collectingLogs = "Collecting logs…";

    // Attachments.
    std::string attachFiles = "Attach Files";
    std::string add = "Add";
    std::string remove = "Remove";
    std::string automaticRow = "Recent app logs and diagnostics";
    std::string automatic = "Automatic";
    std::string attachmentsNote = "Logs and attached files are only visible to Brenlow support.";
    std::function<std::string(std::int64_t)> maximumFilesReached = [](std::int64_t n) {
        return "Maximum of " + std::to_string(n) + " files reached.";
    };
    std::string ok = "OK";

    /// The texts every screen reads; GUI thread.
    static const FeedbackTexts& shared();
    static void setShared(FeedbackTexts texts);
};

}  // namespace brenlow
