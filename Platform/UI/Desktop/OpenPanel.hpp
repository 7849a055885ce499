#pragma once

#include <filesystem>
#include <functional>
#include <vector>

class QWidget;

namespace platform {

/// The system's dialog for choosing files to open. GUI thread; modal over `parent`'s window.
class OpenPanel {
public:
    using Chooser = std::function<std::vector<std::filesystem::path>(QWidget* parent)>;

    /// Existing files of any type, several at once, no folders; symbolic links resolved. Empty when cancelled.
    static std::vector<std::filesystem::path> chooseFiles(QWidget* parent);
    /// Replaces the dialog (tests); none restores it.
    static void setChooser(Chooser chooser);
};

}  // namespace platform
