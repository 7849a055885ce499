#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace brenlow {
class StandardUpdateUserDriver;
}

namespace korvel {

/// The update framework's windows in Korvel's texts, over the window `parent` gives (none: the active one).
std::shared_ptr<brenlow::StandardUpdateUserDriver> makeUpdateUserDriver(std::function<QWidget*()> parent);

/// Korvel's update framework: the build's feed and key, this program's version, and the update windows in
/// Korvel's texts over the main window. Called at launch before anything uses the updater.
void configureUpdater();

}  // namespace korvel
