/*
 * Connects the shared updater to this program. configureUpdater hands over a factory and the
 * settings store; each run of the factory reads the bundle's versions, builds a user driver and
 * joins both with the delegate it was given into a feed framework. The driver takes its wording
 * from updateTexts and its parent window from a callback, so neither is stored in this code.
 */
#include "Korvel/New/UpdaterSetup.hpp"

#include "BrenlowFoundation/Bundle/Bundle.hpp"
#include "BrenlowProduct/Updates/FeedUpdateFramework.hpp"
#include "BrenlowProduct/Updates/StandardUpdateUserDriver.hpp"
#include "BrenlowProduct/Updates/Updater.hpp"
#include "Korvel/General/SettingsKeys.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Korvel/New/Coordinator/AppCoordinator.hpp"

namespace korvel {

namespace L = LocalizedString;

namespace {

// Fixed texts are looked up once, when the driver is built. The two messages that name versions
// are closures, since their numbers come as arguments.
brenlow::StandardUpdateUserDriver::Texts updateTexts() {
    brenlow::StandardUpdateUserDriver::Texts texts;
    texts.updateFoundTitle = L::updateFoundTitle();
    texts.updateFoundMessage = [](const std::string& version, const std::string& running) {
        return L::updateFoundMessage(version, running);
    };
    texts.installButton = L::updateInstall();
    texts.laterButton = L::updateLater();
    texts.upToDateTitle = L::updateUpToDateTitle();
    texts.upToDateMessage = [](const std::string& running) { return L::updateUpToDateMessage(running); };
    texts.unavailableTitle = L::updateUnavailableTitle();
    texts.unavailableMessage = L::updateUnavailableMessage();
    texts.checkFailedTitle = L::updateCheckFailedTitle();
    texts.downloadingTitle = L::updateDownloading();
    texts.cancelButton = L::generalCancel();
    texts.installerOpenedTitle = L::updateInstallerOpenedTitle();
    texts.installerOpenedMessage = L::updateInstallerOpenedMessage();
    texts.installFailedTitle = L::updateInstallFailedTitle();
    texts.okButton = L::generalOk();
    return texts;
}

}  // namespace

// Takes a function rather than a window, so the parent can be chosen at the time the function is
// called.
std::shared_ptr<brenlow::StandardUpdateUserDriver> makeUpdateUserDriver(std::function<QWidget*()> parent) {
    return std::make_shared<brenlow::StandardUpdateUserDriver>(updateTexts(), std::move(parent));
}

void configureUpdater() {
    brenlow::Updater::setSharedDependencies(
        {.makeFramework =
             [](std::shared_ptr<brenlow::UpdaterDelegate> delegate) -> std::shared_ptr<brenlow::UpdateFramework> {
            const auto& bundle = brenlow::Bundle::main();
            brenlow::FeedUpdateFramework::Dependencies framework;
            framework.configuration = brenlow::UpdateConfiguration::build();
            // A bundle without this key counts as version "0" instead of stopping the setup; the
            // build number below falls back the same way.
            framework.runningVersion = bundle.textValue("CFBundleShortVersionString").value_or("0");
            framework.runningBuild = bundle.textValue("CFBundleVersion").value_or("0");
            framework.defaults = appDefaults();
            framework.userDriver = makeUpdateUserDriver([]() -> QWidget* {
                QWidget* window = &AppCoordinator::mainCoordinator().windowController();
                // A hidden main window gives null, which leaves the driver to use the active
                // window.
                return window->isVisible() ? window : nullptr;
            });
            return std::make_shared<brenlow::FeedUpdateFramework>(std::move(framework), std::move(delegate));
        },
         .defaults = appDefaults()});
}

}  // namespace korvel
