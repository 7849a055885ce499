#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <QLabel>
#include <QString>
#include <QTest>
#include <QWidget>

/// What the end-to-end page programs share: they run our pages in the real window against a daemon, print
/// their steps, and end with status 1 and a "FAILED:" line at the first thing that is not as expected.
namespace korvel::endtoend {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::fflush(stderr);
    std::exit(1);
}

/// Runs the event loop until `done` holds (true) or `seconds` have passed (false).
inline bool waitFor(const std::function<bool()>& done, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QTest::qWait(50);
    }
    return true;
}

/// How many widgets of class `T` below `root` are shown.
template <class T>
int shownCount(QWidget& root) {
    int count = 0;
    for (auto* widget : root.findChildren<QWidget*>())
        if (dynamic_cast<T*>(widget) && widget->isVisible()) ++count;
    return count;
}

/// Whether a shown label below `root` reads exactly `text`.
inline bool showsText(QWidget& root, const std::string& text) {
    const QString wanted = QString::fromStdString(text);
    for (auto* label : root.findChildren<QLabel*>())
        if (label->isVisible() && label->text() == wanted) return true;
    return false;
}

}  // namespace korvel::endtoend
