#pragma once

#include <string>

class QWidget;

namespace korvel {

/// Tells the user that a change they just made could not be saved (a full or read-only settings folder): a
/// warning over `over` (none: the active window) that does not block; `detail` (the defaults' reason, with the
/// file's path) is shown as plain text in the alert's details. While one is open, later failures open no other:
/// the open one stays as it is until it is closed.
void showSaveFailureAlert(const std::string& detail, QWidget* over = nullptr);

}  // namespace korvel
