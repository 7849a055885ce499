/*
 * Sends real SIGTERM signals to check that `TerminationSignal` turns them into a normal end of the
 * Qt loop, or into a call of a given handler, and that its destructor puts the earlier signal
 * handling back. The quitting case runs in a forked child and reports back through its exit
 * status.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include "Platform/UI/MainQueue/TerminationSignal.hpp"

namespace platform {
namespace {

// In a child of its own: the program under SIGTERM ends its loop normally and exits 0 (not 128 + 15).
TEST(TerminationSignal, SigtermEndsTheLoopAsANormalQuit) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int argc = 1;
        char name[] = "terminated";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        bool quitPathRan = false;
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] { quitPathRan = true; });
        TerminationSignal termination;
        // The timer fires once the loop runs, so the signal arrives inside `exec()`.
        QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
        const int status = app.exec();
        ::_exit(status == 0 && quitPathRan ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by the signal has no exit status to read, so this must hold first.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminationSignal, TheHandlerGoesWithIt) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        int argc = 1;
        char name[] = "handler";
        char* argv[] = {name, nullptr};
        std::unique_ptr<QCoreApplication> app;
        // Qt allows one application object per process, so an existing one is used.
        if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
        int calls = 0;
        TerminationSignal termination([&] { ++calls; });
        ::kill(::getpid(), SIGTERM);
        // The callback may need the event loop to reach it, so events are processed until it has
        // run, for at most 100 rounds.
        for (int i = 0; i < 100 && calls == 0; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_EQ(calls, 1);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace platform
