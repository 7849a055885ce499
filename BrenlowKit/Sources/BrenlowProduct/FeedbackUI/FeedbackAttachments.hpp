#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QByteArray>

namespace brenlow {

/// One file the user chose for a problem report.
struct SelectedFeedbackAttachment {
    std::string id;  // a new UUID per chosen file: the row's identity
    std::filesystem::path url;
    std::string filename;  // the last path component, "attachment" when that is empty
    std::int64_t sizeBytes = 0;
    std::optional<std::string> contentType;  // the MIME type the file name's extension names
    bool operator==(const SelectedFeedbackAttachment&) const = default;
};

/// A modal warning with one "OK" button.
struct AttachmentAlert {
    std::string title;
    std::string message;
    bool operator==(const AttachmentAlert&) const = default;
};

/// What one use of "Add" does: the candidates to append, in order, and at most one alert.
struct AttachmentChoice {
    std::vector<SelectedFeedbackAttachment> accepted;
    std::optional<AttachmentAlert> alert;
};

/// A chosen file that cannot go out with the report; `what()` is the text the form shows.
class AttachmentReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A chosen file as read for sending.
struct LoadedAttachment {
    std::string filename;
    std::optional<std::string> contentType;
    QByteArray data;
    bool operator==(const LoadedAttachment&) const = default;
};

/// The rules of a problem report's own files: at most 3, none over 10 MB, 20 MB in all (decimal units).
namespace feedbackattachments {

inline constexpr std::size_t maxAttachmentCount = 3;
inline constexpr std::int64_t maxAttachmentFileBytes = 10'000'000;
inline constexpr std::int64_t maxAttachmentTotalBytes = 20'000'000;

/// The byte counts of the messages and the list, in the file style ("10 MB").
std::string formatBytes(std::int64_t bytes);
std::int64_t totalAttachmentBytes(const std::vector<SelectedFeedbackAttachment>& chosen);

/// Why the chosen files cannot be sent, or none; always none for a report that is not a problem report.
std::optional<std::string> attachmentValidationMessage(bool isBugReport,
                                                       const std::vector<SelectedFeedbackAttachment>& chosen);

/// The files of one "Add" against those already chosen. Files already chosen are skipped; each candidate is
/// judged in order by its own size, then the running total, then the count; a rejected one adds nothing. The
/// alert names the first kind of rejection of oversized, total, count, unsupported (`unsupportedCount`
/// files that were not regular files and so gave no record).
AttachmentChoice chooseAttachments(const std::vector<SelectedFeedbackAttachment>& chosen,
                                   const std::vector<SelectedFeedbackAttachment>& candidates,
                                   std::size_t unsupportedCount = 0);

/// The record of a chosen path, or none when it is not a regular file (a pipe, a device, a folder, a socket
/// would block or never end when read). Reads only the file's status, never its content. Any thread.
std::optional<SelectedFeedbackAttachment> makeSelectedAttachment(const std::filesystem::path& path);

/// The MIME type of a file name's extension; none without an extension or for a type with no MIME name of its
/// own.
std::optional<std::string> contentTypeFor(const std::string& filename);

/// Reads the chosen files for sending, in order. Each is opened without waiting on a writer, checked to be a
/// regular file again and read to at most one byte past the per-file limit, so a file that grew or was replaced
/// since it was chosen is refused with the limits' texts instead of filling memory. Throws AttachmentReadError
/// at the first file that cannot go; reads nothing after it. Blocking: call it off the GUI thread.
std::vector<LoadedAttachment> readAttachments(const std::vector<SelectedFeedbackAttachment>& chosen);

}  // namespace feedbackattachments
}  // namespace brenlow
