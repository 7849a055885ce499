/*
 * Sends HTTP requests through QtNetwork and reports the result from the event loop. send checks
 * the address, starts the reply, attaches the optional size and deadline watchers, and leaves the
 * answer to one handler for the finished signal. A watcher that aborts the reply first notes its
 * reason in a value it shares with that handler, which looks there before anything else. One
 * transport is shared by the process through a slot guarded by a mutex.
 */
#include "Platform/Network/HttpTransport.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace platform {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower is undefined for negative values other than EOF, hence the casts for bytes
        // above 127. The form of std::equal with both ends given also makes names of different
        // length unequal.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Hold this mutex for any use of sharedSlot(), which hands out a plain reference to the slot.
std::mutex sharedMutex;
std::shared_ptr<HttpTransport>& sharedSlot() {
    static std::shared_ptr<HttpTransport> slot;
    return slot;
}

// Used only for replies that carry no HTTP status, since a status makes the answer a response.
HttpTransportErrorCode codeOf(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::UnknownNetworkError:
            return HttpTransportErrorCode::connectionFailed;
        // Nothing here aborts a reply but the transfer time-out, which QtNetwork reports as a cancellation.
        case QNetworkReply::TimeoutError:
        // Aborts by the size and deadline watchers are cancellations too, but the finished handler
        // reports their noted reason and does not get here.
        case QNetworkReply::OperationCanceledError:
            return HttpTransportErrorCode::timedOut;
        default:
            return HttpTransportErrorCode::failed;
    }
}

}  // namespace

// When several headers have the name, the first one is returned.
std::optional<std::string> HttpRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return std::nullopt;
}

void HttpRequest::setHeader(const std::string& name, std::string value) {
    // Drops all spellings of the name before adding, so the new entry goes to the end and not to
    // the old place.
    std::erase_if(headers, [&](const auto& entry) { return sameName(entry.first, name); });
    headers.emplace_back(name, std::move(value));
}

std::shared_ptr<HttpTransport> HttpTransport::shared() {
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    // Created under the lock, so two first callers get the same transport.
    if (!slot) slot = std::make_shared<QtHttpTransport>();
    return slot;
}

void HttpTransport::setShared(std::shared_ptr<HttpTransport> transport) {
    std::lock_guard lock(sharedMutex);
    // The old transport may be destroyed right here with the mutex held, so its destructor must
    // not call shared() or setShared(). Callers that still hold a pointer keep it alive.
    sharedSlot() = std::move(transport);
}

struct QtHttpTransport::Impl {
    // Receiver of the queued completions, and parent of the network manager when there is no
    // application. It must be declared before network, whose initialiser takes its address.
    QObject context;
    // Belongs to the application when there is one, so that it goes before the application does (the shared
    // transport itself lives until the process ends).
    QPointer<QNetworkAccessManager> network =
        new QNetworkAccessManager(QCoreApplication::instance() ? static_cast<QObject*>(QCoreApplication::instance())
                                                               : &context);
    // If the application has already deleted the manager, the QPointer is null and the delete does
    // nothing. This body runs before context is destroyed, so a manager owned by context is not
    // deleted twice.
    ~Impl() { delete network.data(); }
};

QtHttpTransport::QtHttpTransport() : impl_(std::make_unique<Impl>()) {}
QtHttpTransport::~QtHttpTransport() = default;

void QtHttpTransport::send(HttpRequest request, Completion done) {
    const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    // Null once the application that owned the manager is gone. No event loop is left to deliver a
    // later call, so done runs right here.
    if (!impl_->network) {
        done(std::nullopt, std::make_exception_ptr(HttpTransportError(HttpTransportErrorCode::failed,
                                                                      "The program is quitting")));
        return;
    }
    if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http") || url.host().isEmpty()) {
        auto error = std::make_exception_ptr(
            HttpTransportError(HttpTransportErrorCode::invalidAddress, "Not a valid web address: " + request.url));
        // A zero timer puts the failure off to the event loop, so the caller's code after send
        // runs first. If the transport is destroyed before then, done is not called.
        QTimer::singleShot(0, &impl_->context, [done = std::move(done), error] { done(std::nullopt, error); });
        return;
    }
    QNetworkRequest qtRequest(url);
    for (const auto& [name, value] : request.headers)
        qtRequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // With the manual policy a redirect comes back to the caller as a response with its 3xx
    // status.
    qtRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           request.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                   : QNetworkRequest::ManualRedirectPolicy);
    // QtNetwork restarts this timer whenever bytes move, and takes 0 as no limit.
    qtRequest.setTransferTimeout(static_cast<int>(request.timeout.count()));
    QNetworkReply* reply = impl_->network->sendCustomRequest(qtRequest, QByteArray::fromStdString(request.method),
                                                             QByteArray::fromStdString(request.body));
    // Why we ended the exchange ourselves, if we did: an answer too large, or the whole exchange too long.
    auto ended = std::make_shared<std::optional<HttpTransportError>>();
    if (const auto limit = request.maximumResponseBytes) {
        const auto check = [reply, ended, limit = *limit](qint64 received, qint64 total) {
            // QtNetwork gives total as -1 when the length is unknown, and then received alone
            // decides. The limit is cast to a signed type because -1 compared with a size_t would
            // turn into a huge number. With a limit of 1048576, an announced 3145728 ends the
            // exchange early, while exactly 1048576 passes.
            if (*ended || (received <= qint64(limit) && total <= qint64(limit))) return;
            ended->emplace(HttpTransportErrorCode::tooLarge,
                           "The answer is larger than " + std::to_string(limit) + " bytes");
            // abort can emit finished before it returns, so the reason has to be stored first.
            reply->abort();
        };
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, check);
    }
    if (const auto deadline = request.deadline) {
        // The timer is tied to the reply and dies with it. isFinished covers the short time
        // between the end of the exchange and the deferred deletion.
        QTimer::singleShot(*deadline, reply, [reply, ended, deadline = *deadline] {
            if (*ended || reply->isFinished()) return;
            ended->emplace(HttpTransportErrorCode::timedOut,
                           "No whole answer within " + std::to_string(deadline.count()) + " ms");
            reply->abort();
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, &impl_->context, [reply, ended, done = std::move(done)] {
        // The reply is still emitting its signal here, so it must not be deleted at once.
        reply->deleteLater();
        // Must come before the status check: an aborted reply may already have its 200 and would
        // otherwise pass for a complete response.
        if (*ended) {
            done(std::nullopt, std::make_exception_ptr(**ended));
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // QtNetwork reports 4xx and 5xx as errors too: an answer with a status is a response whatever it says.
        if (status.isValid()) {
            done(HttpResponse{status.toInt(), reply->readAll().toStdString()}, nullptr);
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            done(std::nullopt, std::make_exception_ptr(HttpTransportError(codeOf(reply->error()),
                                                                          reply->errorString().toStdString())));
            return;
        }
        done(HttpResponse{std::nullopt, reply->readAll().toStdString()}, nullptr);
    });
}

}  // namespace platform
