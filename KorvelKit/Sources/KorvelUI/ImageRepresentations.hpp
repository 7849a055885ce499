#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

// Images that come in several sizes (file icons above all) reduced to the one size a view shows, and pictures
// of widgets.
namespace korvel {

// Of the representations exactly `width` points wide, the one with most pixels high (the last given of equals);
// none when no representation has that width. A representation's points are its pixels over its device pixel
// ratio.
std::optional<QImage> representation(const std::vector<QImage>& representations, double width);

// The icon's sizes as representations at a device pixel ratio of 1.
std::vector<QImage> representations(const QIcon& icon);

// An icon holding only the representation of that width; the icon itself when it has none.
QIcon reduced(const QIcon& icon, double width);

// What a file's icon is looked up by: its type, read from its name and, where the name does not tell, its
// first bytes. Reads the file: call it off the GUI thread.
struct FileIconNames {
    QString mimeType;
    QString iconName;
    QString genericIconName;
    bool directory = false;
};
FileIconNames fileIconNames(const QString& path);

// The icon for the names from the desktop's icon theme, else the generic file or folder icon. GUI thread.
QIcon fileIcon(const FileIconNames& names);
// The icon reduced to `width` unless `whole`; the whole icon when it has no representation of that width.
QIcon fileIcon(const FileIconNames& names, double width, bool whole);
// The icon's representation of `representationWidth` drawn into a square of `side` points; the whole icon
// drawn there when none matches.
QImage fileIconOfSize(const FileIconNames& names, double representationWidth, int side);

// The icon's representation of `representationWidth` drawn into a square of `side` points; the whole icon
// drawn there when none matches.
QImage iconOfSize(const QIcon& icon, double representationWidth, int side);

// Looks up the file's type on a worker thread and hands the icon (reduced as fileIcon does) to `done` on the
// thread of `context`; nothing is delivered once `context` is gone.
void loadFileIcon(const QString& path, double width, bool whole, QObject* context, std::function<void(QIcon)> done);

// A picture of the widget as it is drawn now, of its size at the screen's pixel ratio; none for a widget of
// no size.
std::optional<QImage> snapshotImage(QWidget& widget);

}  // namespace korvel
