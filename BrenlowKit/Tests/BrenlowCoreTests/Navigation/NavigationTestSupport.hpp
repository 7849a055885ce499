#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "BrenlowFoundation/Logging/AppLogger.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"
#include "Platform/UI/Animation/TestAnimationClock.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

// Readable failure messages for Qt geometry.
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QRectF& r, std::ostream* out) {
    *out << "QRectF(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QSize& s, std::ostream* out) { *out << "QSize(" << s.width() << " x " << s.height() << ")"; }
inline void PrintTo(const QColor& c, std::ostream* out) { *out << c.name(QColor::HexArgb).toStdString(); }

namespace brenlow::testing {

enum class Page { overview, details };
enum class Sheet { overview, details };  // prints and compares like Page, but is another type

inline std::string describeRoute(Page page) { return page == Page::overview ? "overview" : "details"; }
inline std::string describeRoute(Sheet sheet) { return sheet == Sheet::overview ? "overview" : "details"; }

/// A screen named after its route (its window title).
inline QWidget* screen(const QString& title) {
    auto* widget = new QWidget;
    widget->setWindowTitle(title);
    return widget;
}

/// An application, the Qt main queue, a test animation clock and a log sink, for every navigation test.
class NavigationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        static auto executor = platform::QtMainExecutor::install();
    }
    void SetUp() override {
        platform::AnimationClock::setShared(clock);
        platform::UnifiedLog::setSinks({sink});
        AppLogger::configure("org.brenlow.tests", "app", "main");
    }
    void TearDown() override {
        drain();
        platform::UnifiedLog::setSinks({});
        platform::AnimationClock::setShared(nullptr);
    }

    /// Runs what was posted to the main queue (and what that posts in turn).
    static void drain() {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        for (const auto& record : sink->records()) result.push_back(record.message);
        return result;
    }
    /// The lines that end with `text`.
    std::size_t count(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& line : lines())
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) ++n;
        return n;
    }

    std::shared_ptr<platform::TestAnimationClock> clock = std::make_shared<platform::TestAnimationClock>();
    std::shared_ptr<platform::MemoryLogSink> sink = std::make_shared<platform::MemoryLogSink>();
};

}  // namespace brenlow::testing
