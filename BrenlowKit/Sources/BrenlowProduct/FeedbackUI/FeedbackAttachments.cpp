/*
 * Picks, checks and reads the files a user attaches to a report. A path first becomes a record
 * with an id, size and content type; a batch of such records is then held against the count and
 * size limits, which yields the accepted ones and at most one alert. Sizes in those records are
 * snapshots, so the reading step opens each file again and applies the size limits to the bytes it
 * really gets. Selection problems come back as values, while reading problems are thrown as
 * AttachmentReadError with text that names the file or the limit.
 */
#include "BrenlowProduct/FeedbackUI/FeedbackAttachments.hpp"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMimeDatabase>
#include <QUuid>

#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/Core/UniqueFd.hpp"

namespace brenlow::feedbackattachments {

namespace {

std::string attachUpTo() { return "Attach up to " + std::to_string(maxAttachmentCount) + " files."; }

std::string quoted(const std::string& name) { return "\u201C" + name + "\u201D"; }

// The error number comes in as an argument, so building the message cannot overwrite errno before
// strerror uses it.
[[noreturn]] void failRead(const std::string& name, int error) {
    throw AttachmentReadError(quoted(name) + " could not be read: " + std::strerror(error) + ".");
}

}  // namespace

std::string formatBytes(std::int64_t bytes) {
    static const platform::ByteCountFormatter formatter = [] {
        platform::ByteCountFormatter f;
        f.countStyle = platform::ByteCountFormatter::CountStyle::file;
        return f;
    }();
    return formatter.string(bytes);
}

std::int64_t totalAttachmentBytes(const std::vector<SelectedFeedbackAttachment>& chosen) {
    std::int64_t total = 0;
    for (const auto& file : chosen) total += file.sizeBytes;
    return total;
}

// Returns the first broken rule in the order count, single size, total size. A size exactly at a
// limit passes. Reports of another type yield no message, whatever is in the list.
std::optional<std::string> attachmentValidationMessage(bool isBugReport,
                                                       const std::vector<SelectedFeedbackAttachment>& chosen) {
    if (!isBugReport) return std::nullopt;
    if (chosen.size() > maxAttachmentCount) return attachUpTo();
    for (const auto& file : chosen)
        if (file.sizeBytes > maxAttachmentFileBytes)
            return "Files must be " + formatBytes(maxAttachmentFileBytes) + " or smaller.";
    if (totalAttachmentBytes(chosen) > maxAttachmentTotalBytes)
        return "Attachments must be " + formatBytes(maxAttachmentTotalBytes) + " total or less.";
    return std::nullopt;
}

// Goes through the candidates in order and counts each rejected one under the first limit it
// breaks. Accepted files are returned even when an alert is set, so a batch can be taken in part.
AttachmentChoice chooseAttachments(const std::vector<SelectedFeedbackAttachment>& chosen,
                                   const std::vector<SelectedFeedbackAttachment>& candidates,
                                   std::size_t unsupportedCount) {
    std::set<std::filesystem::path> known;
    for (const auto& file : chosen) known.insert(file.url);
    std::int64_t runningTotal = totalAttachmentBytes(chosen);
    int oversized = 0, overTotal = 0, overCount = 0;
    AttachmentChoice choice;
    for (const auto& candidate : candidates) {
        // The insert also records the candidate, so a path repeated within the batch is skipped as
        // silently as one chosen earlier. Paths are compared as written: two links to one file
        // count as two.
        if (!known.insert(candidate.url).second) continue;
        if (candidate.sizeBytes > maxAttachmentFileBytes) {
            ++oversized;
        } else if (runningTotal + candidate.sizeBytes > maxAttachmentTotalBytes) {
            ++overTotal;
        } else if (chosen.size() + choice.accepted.size() >= maxAttachmentCount) {
            ++overCount;
        } else {
            // Only accepted files use up the total, so a smaller later file may still fit. With a
            // 20 MB total and 18 MB chosen, a 5 MB candidate is refused, but a following 2 MB one
            // reaches exactly 20 and passes.
            runningTotal += candidate.sizeBytes;
            choice.accepted.push_back(candidate);
        }
    }
    // One alert covers the whole batch, so the order of these branches is the priority when
    // several limits were hit.
    if (oversized > 0) {
        choice.alert = AttachmentAlert{oversized == 1 ? "File Too Large" : "Files Too Large",
                                       "Each file must be " + formatBytes(maxAttachmentFileBytes) + " or smaller."};
    } else if (overTotal > 0) {
        choice.alert = AttachmentAlert{
            "Attachments Too Large",
            "Attached files must be " + formatBytes(maxAttachmentTotalBytes) + " total or less."};
    } else if (overCount > 0) {
        choice.alert = AttachmentAlert{"Too Many Files", attachUpTo()};
    } else if (unsupportedCount > 0) {
        choice.alert = AttachmentAlert{unsupportedCount == 1 ? "File Not Supported" : "Files Not Supported",
                                       "Only regular files can be attached."};
    }
    return choice;
}

std::optional<std::string> contentTypeFor(const std::string& filename) {
    const std::string extension = std::filesystem::path(filename).extension().string();
    // A name without an extension, a dotfile such as ".profile" and a name ending in a dot all
    // stop here.
    if (extension.size() <= 1) return std::nullopt;
    static const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(QString::fromStdString(filename), QMimeDatabase::MatchExtension);
    // The database answers with its generic default type when it knows no match; that is reported
    // as no type.
    if (!type.isValid() || type.isDefault()) return std::nullopt;
    return type.name().toStdString();
}

std::optional<SelectedFeedbackAttachment> makeSelectedAttachment(const std::filesystem::path& path) {
    if (path.empty() || !path.is_absolute()) return std::nullopt;
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is accepted and gets the target's
    // size.
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    SelectedFeedbackAttachment record;
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    record.url = path;
    record.filename = path.filename().string();
    if (record.filename.empty()) record.filename = "attachment";
    record.sizeBytes = static_cast<std::int64_t>(status.st_size);
    record.contentType = contentTypeFor(record.filename);
    return record;
}

// All or nothing: the first file that fails throws, and the files already loaded are dropped.
// Results keep the order of the input.
std::vector<LoadedAttachment> readAttachments(const std::vector<SelectedFeedbackAttachment>& chosen) {
    std::vector<LoadedAttachment> loaded;
    std::int64_t total = 0;
    for (const auto& file : chosen) {
        // O_NONBLOCK: opening a pipe that replaced the file must not wait for a writer.
        platform::UniqueFd fd(::open(file.url.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!fd) failRead(file.filename, errno);
        struct stat status {};
        // Asking the open descriptor, not the path, ties the type and size checks to the very file
        // that is read below.
        if (::fstat(fd.get(), &status) != 0) failRead(file.filename, errno);
        if (!S_ISREG(status.st_mode))
            throw AttachmentReadError(quoted(file.filename) + " is no longer a regular file.");
        const std::string tooLarge = "Files must be " + formatBytes(maxAttachmentFileBytes) + " or smaller.";
        if (status.st_size > maxAttachmentFileBytes) throw AttachmentReadError(tooLarge);
        QByteArray data;
        // The extra byte leaves room for the read that detects the end: a 100-byte file gets 101
        // bytes, the first read can fill 100 and the next returns 0 without growing the buffer.
        data.resize(static_cast<qsizetype>(std::min<std::int64_t>(status.st_size, maxAttachmentFileBytes) + 1));
        std::int64_t filled = 0;
        // One byte past the limit tells a file that grew since the status was read.
        while (filled <= maxAttachmentFileBytes) {
            // A full buffer must grow first, since a read of zero bytes returns 0 and would pass
            // for the end of the file. The cap still exceeds `filled` because of the loop
            // condition.
            if (filled == data.size()) data.resize(static_cast<qsizetype>(
                std::min<std::int64_t>(filled * 2 + 4096, maxAttachmentFileBytes + 1)));
            const ssize_t n = ::read(fd.get(), data.data() + filled, static_cast<size_t>(data.size() - filled));
            if (n < 0) {
                if (errno == EINTR) continue;
                failRead(file.filename, errno);
            }
            if (n == 0) break;
            filled += n;
        }
        if (filled > maxAttachmentFileBytes) throw AttachmentReadError(tooLarge);
        // Adds the bytes read, not the recorded size, so files that grew after being chosen still
        // count in full.
        total += filled;
        if (total > maxAttachmentTotalBytes)
            throw AttachmentReadError("Attachments must be " + formatBytes(maxAttachmentTotalBytes) +
                                      " total or less.");
        // Cuts off the unused tail, which would otherwise be sent as file content.
        data.resize(static_cast<qsizetype>(filled));
        loaded.push_back({file.filename, file.contentType, std::move(data)});
    }
    return loaded;
}

}  // namespace brenlow::feedbackattachments
