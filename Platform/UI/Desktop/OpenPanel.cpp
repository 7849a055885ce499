/*
 * Runs a modal file dialog and returns the picked paths, unless an installed chooser answers in
 * its place.
 */
#include "Platform/UI/Desktop/OpenPanel.hpp"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {
OpenPanel::Chooser& override() {
    // Starts out empty, which means that the real dialog is used.
    static OpenPanel::Chooser chooser;
    return chooser;
}
}  // namespace

std::vector<std::filesystem::path> OpenPanel::chooseFiles(QWidget* parent) {
    if (override()) return override()(parent);
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<std::filesystem::path> chosen;
    for (const QString& file : dialog.selectedFiles()) {
        // The canonical path is empty for a file that no longer exists; the path as picked is kept
        // then.
        const QString resolved = QFileInfo(file).canonicalFilePath();
        chosen.emplace_back((resolved.isEmpty() ? file : resolved).toStdString());
    }
    return chosen;
}

void OpenPanel::setChooser(Chooser chooser) { override() = std::move(chooser); }

}  // namespace platform
