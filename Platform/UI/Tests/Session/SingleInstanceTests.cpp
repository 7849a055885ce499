/*
 * Checks both sides of a program that may run once per name: the running instance that owns the
 * bus name and answers calls, and a later start that finds the name taken. Every connection
 * belongs to this process and the answers are given on the test's thread, so no call may block
 * that thread. Calls are therefore sent asynchronously, or claimed on a second thread, while
 * waitFor turns the event loop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QThread>

#include "Platform/UI/Session/InstanceName.hpp"
#include "Platform/UI/Session/SingleInstance.hpp"
#include "Platform/UI/Tests/Session/PrivateSessionBus.hpp"

namespace platform::session {
namespace {

// Object path, interface and method, in that order; the calls and the expected introspection text
// below must agree with them.
const SingleInstance::Endpoint kEndpoint{QStringLiteral("/org/brenlow/Example"),
                                         QStringLiteral("org.brenlow.Example.Application"), QStringLiteral("Raise")};

class SingleInstanceTest : public testing_support::PrivateSessionBusTest {
protected:
    // Sends the call from another connection and waits for its answer, which the instance gives on this thread.
    QDBusMessage callFrom(QDBusConnection& caller, const std::string& service, const QString& interface,
                          const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QString::fromStdString(service), kEndpoint.objectPath, interface, method);
        call.setArguments(arguments);
        // A blocking call would stop the event loop that has to produce the answer, and would end
        // in the timeout of 30000 ms.
        QDBusPendingCall pending = caller.asyncCall(call, 30000);
        EXPECT_TRUE(waitFor([&] { return pending.isFinished(); }));
        // If the wait ran out, the expectation above has already failed the test and the reply
        // read here is not a method reply.
        return pending.reply();
    }
};

// The running instance answers its one method, with or without the interface named, and nothing else.
TEST_F(SingleInstanceTest, TheRunningInstanceAnswersOnlyItsOwnMethod) {
    QDBusConnection ownerBus = connect(QStringLiteral("owner-"));
    QDBusConnection callerBus = connect(QStringLiteral("caller-"));
    int asked = 0;
    // Combined with "and" over the calls, so one call on another thread is enough to leave it
    // false.
    bool onTheGuiThread = true;
    SingleInstance owner("org.brenlow.Example-test", "x11::1", kEndpoint, [&] {
        ++asked;
        onTheGuiThread = onTheGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }, ownerBus);
    ASSERT_EQ(owner.claim(), SingleInstance::Outcome::primary);

    // The first two cases are answered; each of the others changes one thing about the call: the
    // method, the interface or the arguments.
    const struct {
        const char* name;
        QString interface;
        QString method;
        QVariantList arguments;
        bool answered;
    } cases[] = {
        {"its_method", kEndpoint.interfaceName, kEndpoint.methodName, {}, true},
        {"its_method_without_an_interface", QString(), kEndpoint.methodName, {}, true},
        {"another_method", kEndpoint.interfaceName, QStringLiteral("Quit"), {}, false},
        {"another_interface", QStringLiteral("org.brenlow.Other"), kEndpoint.methodName, {}, false},
        {"with_an_argument", kEndpoint.interfaceName, kEndpoint.methodName, {QStringLiteral("now")}, false},
    };
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QDBusMessage reply = callFrom(callerBus, owner.serviceName(), c.interface, c.method, c.arguments);
        EXPECT_EQ(reply.type(), c.answered ? QDBusMessage::ReplyMessage : QDBusMessage::ErrorMessage);
        if (c.answered) ++expected;
        // Checked after each case, so a refused call that still ran the callback shows up at once.
        // Over the table the count goes 1, 2, 2, 2, 2.
        EXPECT_EQ(asked, expected);
    }
    EXPECT_TRUE(onTheGuiThread);

    const QDBusMessage introspection = callFrom(callerBus, owner.serviceName(),
                                                QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                QStringLiteral("Introspect"));
    ASSERT_EQ(introspection.type(), QDBusMessage::ReplyMessage);
    const QString xml = introspection.arguments().value(0).toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<interface name=\"org.brenlow.Example.Application\">"
                                            "<method name=\"Raise\"/></interface>")))
        << xml.toStdString();
}

// A name whose owner exports no instance: the later start still ends (the name is taken) and says why the
// owner did not answer.
TEST_F(SingleInstanceTest, AnOwnerThatDoesNotAnswerIsAFailedAsk) {
    QDBusConnection strangerBus = connect(QStringLiteral("stranger-"));
    QDBusConnection laterBus = connect(QStringLiteral("later-"));
    // The name is derived from the same two strings that the later instance gets; with other
    // strings the two would not collide and the claim would succeed.
    ASSERT_TRUE(strangerBus.registerService(
        QString::fromStdString(instancename::busName("org.brenlow.Example-test", "x11::1"))));
    // The callback belongs to a primary instance. This one never becomes primary, so a run of it
    // is a failure.
    SingleInstance later("org.brenlow.Example-test", "x11::1", kEndpoint, [] { ADD_FAILURE(); }, laterBus);
    // claim() waits for the owner's answer. On a thread of its own it leaves this one free to turn
    // the event loop.
    auto claimed = std::async(std::launch::async, [&] { return later.claim(); });
    // A wait of zero seconds only polls the future, so waitFor can go on handling events between
    // two looks.
    ASSERT_TRUE(waitFor([&] { return claimed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(claimed.get(), SingleInstance::Outcome::askedOther);
    ASSERT_TRUE(later.askFailure().has_value());
    EXPECT_FALSE(later.askFailure()->empty());
}

}  // namespace
}  // namespace platform::session
