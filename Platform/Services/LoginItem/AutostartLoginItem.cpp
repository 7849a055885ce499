#include "Platform/Services/LoginItem/AutostartLoginItem.hpp"

#include <unistd.h>

#include <sstream>
#include <system_error>

#include "Platform/Core/AtomicFile.hpp"
#include "Platform/Core/ConfigurationFile.hpp"
#include "Platform/Core/KnownFolders.hpp"
#include "Platform/Services/LaunchControl/AutostartEntry.hpp"
#include "Platform/Services/LoginItem/DesktopEntryExec.hpp"
#include "Platform/Services/ServiceManager/ServiceManagerError.hpp"

namespace platform {

namespace {

// The Exec value of the [Desktop Entry] group, as written (escapes kept).
std::optional<std::string> execValue(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        if (key != "Exec") continue;
        std::string value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        return value;
    }
    return std::nullopt;
}

}  // namespace

AutostartLoginItem::AutostartLoginItem(Options options) : options_(std::move(options)) {
    if (options_.autostartFolder.empty()) options_.autostartFolder = userAutostartFolder();
}

std::filesystem::path AutostartLoginItem::userAutostartFolder() {
    return KnownFolders(FolderEnvironment::current()).preferences() / "autostart";
}

std::string AutostartLoginItem::entryText() const {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + options_.displayName + "\n";
    text += "Exec=" + desktopEntryExec(options_.executable.string(), options_.arguments) + "\n";
    if (!options_.icon.empty()) text += "Icon=" + options_.icon + "\n";
    text += "Terminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
    return text;
}

ServiceStatus AutostartLoginItem::status() {
    if (::access(options_.executable.c_str(), X_OK) != 0 || !std::filesystem::is_regular_file(options_.executable))
        return ServiceStatus::notFound;
    const auto text = readConfigurationFile(entryPath());
    if (!text || !AutostartEntry::isDesktopEntry(*text) || !AutostartEntry::isEnabled(*text))
        return ServiceStatus::notRegistered;
    std::string wanted;
    try {
        wanted = desktopEntryExec(options_.executable.string(), options_.arguments);
    } catch (const std::invalid_argument&) {
        return ServiceStatus::notRegistered;
    }
    return execValue(*text) == wanted ? ServiceStatus::enabled : ServiceStatus::notRegistered;
}

void AutostartLoginItem::registerService() {
    if (::access(options_.executable.c_str(), X_OK) != 0 || !std::filesystem::is_regular_file(options_.executable))
        throw ServiceManagerError(ServiceManagerErrorCode::notFound,
                                  "No program to start at login: " + options_.executable.string());
    std::string text;
    try {
        text = entryText();
    } catch (const std::invalid_argument& error) {
        throw ServiceManagerError(ServiceManagerErrorCode::launchFailed, error.what());
    }
    std::error_code folderError;
    std::filesystem::create_directories(options_.autostartFolder, folderError);
    try {
        AtomicFile::write(entryPath(), text);
    } catch (const AtomicFileError& error) {
        throw ServiceManagerError(ServiceManagerErrorCode::operationFailed,
                                  "Cannot write the login item " + entryPath().string() + ": " + error.what());
    }
}

void AutostartLoginItem::unregisterService() {
    std::error_code error;
    std::filesystem::remove(entryPath(), error);
    if (error)
        throw ServiceManagerError(ServiceManagerErrorCode::operationFailed,
                                  "Cannot remove the login item " + entryPath().string() + ": " + error.message());
}

}  // namespace platform
