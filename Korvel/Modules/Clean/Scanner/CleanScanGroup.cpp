/*
 * Maps a scan category to its localized title and its explanation, through one switch for each.
 * Both functions return references to strings held elsewhere, so callers get no copy of their own.
 * The scanner puts the title into its progress line. A new category needs a case in both switches.
 */
#include "Korvel/Modules/Clean/Scanner/CleanScanGroup.hpp"

#include "Korvel/LocalizedText/LocalizedString.hpp"

namespace korvel {

namespace L = LocalizedString;

const std::string& title(CleanScanGroup group) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a category without a text.
    switch (group) {
        case CleanScanGroup::downloads: return L::cleanDownloads();
        case CleanScanGroup::userCache: return L::cleanUserCache();
        case CleanScanGroup::systemLogs: return L::cleanSystemLogs();
        case CleanScanGroup::userLogs: return L::cleanUserLogs();
        case CleanScanGroup::developer: return L::cleanDeveloper();
        case CleanScanGroup::packages: return L::cleanInstallerPackages();
        case CleanScanGroup::diskImages: return L::cleanDiskImages();
        case CleanScanGroup::largeFiles: return L::cleanLargeFiles();
        case CleanScanGroup::mailAttachments: return L::cleanMailAttachments();
    }
    // Reached only by a value outside the enumerators, such as one cast from 9, which then reads
    // as downloads.
    return L::cleanDownloads();
}

const std::string& details(CleanScanGroup group) {
    switch (group) {
        case CleanScanGroup::downloads: return L::cleanDownloadsDescription();
        case CleanScanGroup::userCache: return L::cleanUserCacheDescription();
        case CleanScanGroup::systemLogs: return L::cleanSystemLogsDescription();
        case CleanScanGroup::userLogs: return L::cleanUserLogsDescription();
        case CleanScanGroup::developer: return L::cleanDeveloperDescription();
        case CleanScanGroup::packages: return L::cleanInstallerPackagesDescription();
        case CleanScanGroup::diskImages: return L::cleanDiskImagesDescription();
        case CleanScanGroup::largeFiles: return L::cleanLargeFilesDescription();
        case CleanScanGroup::mailAttachments: return L::cleanMailAttachmentsDescription();
    }
    // The same fallback as in title, so that both texts still match.
    return L::cleanDownloadsDescription();
}

}  // namespace korvel
