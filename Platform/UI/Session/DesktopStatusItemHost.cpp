#include "Platform/UI/Session/DesktopStatusItemHost.hpp"

#include <algorithm>
#include <functional>

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace platform::session {
namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString hostRegisteredProperty = QStringLiteral("IsStatusNotifierHostRegistered");

void logInfo(const std::string& message) {
    UnifiedLog::write({"org.brenlow.platform", "session", LogMessageType::info, message});
}

// Hears what a watcher says of its hosts: one registered or went (its signals), or its property that says
// whether one is registered changed (watchers whose properties announce their changes). Any of these is a cue.
class HostWords final : public QObject {
    Q_OBJECT

public:
    explicit HostWords(std::function<void()> cue) : cue_(std::move(cue)) {}

public slots:
    void hostsChanged() { cue_(); }
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
        if (interface != watcherService) return;
        if (changed.contains(hostRegisteredProperty) || invalidated.contains(hostRegisteredProperty)) cue_();
    }

private:
    std::function<void()> cue_;
};

}  // namespace

DesktopStatusItemHost::DesktopStatusItemHost(Factory factory, bool follow)
    : DesktopStatusItemHost(std::move(factory), follow ? QDBusConnection::sessionBus() : QDBusConnection(QString())) {}

DesktopStatusItemHost::DesktopStatusItemHost(Factory factory, const QDBusConnection& followed)
    : factory_(std::move(factory)), questions_(std::make_unique<QObject>()) {
    ask(true, Leaving::mayWait);  // the first answer shows the items; a later one moves them
    if (followed.isConnected()) follow(followed);
}

void DesktopStatusItemHost::follow(const QDBusConnection& bus) {
    watcher_ = new QDBusServiceWatcher(watcherService, bus, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, [this, alive = lifetime_.watch()] {
        // The new watcher needs a moment to learn of its host.
        QTimer::singleShot(500, [this, alive] {
            if (alive.alive()) reconsider();
        });
    });
    // A watcher's host may register long after the watcher came (a panel that starts after its watcher, a
    // session's login order), or go while the watcher stays. The signals are heard from any sender: the owner
    // of the watcher's name is not asked (that would wait for the bus), since each word only makes the watcher
    // be asked again by its name, and its answer decides.
    auto* words = new HostWords([this] { cue(); });
    hostWords_.reset(words);
    QDBusConnection followed = bus;
    for (const QString& member :
         {QStringLiteral("StatusNotifierHostRegistered"), QStringLiteral("StatusNotifierHostUnregistered")})
        followed.connect(QString(), watcherPath, watcherService, member, words, SLOT(hostsChanged()));
    followed.connect(QString(), watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), words,
                     SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void DesktopStatusItemHost::cue() {
    if (cued_) return;
    cued_ = true;
    QTimer::singleShot(0, [this, alive = lifetime_.watch()] {
        if (!alive.alive()) return;
        cued_ = false;
        reconsider();
    });
}

DesktopStatusItemHost::~DesktopStatusItemHost() {
    lifetime_.end();
    hostWords_.reset();
    delete watcher_;
    questions_.reset();  // no question left to answer
}

void DesktopStatusItemHost::ask(bool trayAllowed, Leaving leaving) {
    const std::uint64_t question = ++question_;
    factory_(trayAllowed, questions_.get(),
             [this, alive = lifetime_.watch(), question, leaving](std::unique_ptr<StatusItemHost> host) {
                 if (!alive.alive() || question != question_ || !host) return;
                 offered(std::move(host), leaving);
             });
}

void DesktopStatusItemHost::offered(std::unique_ptr<StatusItemHost> host, Leaving leaving) {
    if (!host_) {
        use(std::move(host), Leaving::forGood);  // the desktop's first answer: the items show at last
        return;
    }
    // The same host as now (a watcher that started again within the moment, or a second word of one change):
    // the items stay where they are, rather than go and come back under other names.
    if (host->showsLike(*host_)) return;
    if (leaving == Leaving::mayWait)
        logInfo(host->kind() == Kind::tray ? "A tray runs now; the status items move to it."
                                           : "The tray is gone; the status items show in the strip window.");
    use(std::move(host), leaving);
}

void DesktopStatusItemHost::use(std::unique_ptr<StatusItemHost> host, Leaving leaving) {
    // The tray that comes back takes up the icons it left, under the names it knew them by.
    if (parked_ && host->showsLike(*parked_)) host = std::move(parked_);
    else if (host->kind() == Kind::tray) parked_.reset();  // another tray: those icons must not show beside it
    if (host_) {
        host_->setClickHandler({});
        host_->setUnsuitableHandler({});
        if (leaving == Leaving::mayWait && host->kind() == Kind::strip && host_->waitsForItsTray()) {
            parked_ = std::move(host_);  // its items stay as they are until its tray comes back
        } else {
            for (const auto& [id, content] : items_) host_->removeItem(id);
        }
    }
    host_ = std::move(host);
    host_->setClickHandler([handler = clickHandler_](const std::string& id, const QRect& rect) {
        if (*handler) (*handler)(id, rect);
    });
    host_->setUnsuitableHandler([this, alive = lifetime_.watch()] {
        // Replacing the host from inside its own call would destroy it mid-call.
        QTimer::singleShot(0, [this, alive] {
            if (!alive.alive() || trayTooSmall_) return;
            trayTooSmall_ = true;
            parked_.reset();
            logInfo("The tray gives its icons too little room for a figure; the status items "
                                     "show in the strip window instead.");
            ask(false, Leaving::forGood);
        });
    });
    // A host taken up again lets go of the items that went while it stood aside; the others get their content
    // of now (an item set in the same turn as another goes takes over its icons).
    for (const auto& id : host_->itemIDs())
        if (std::none_of(items_.begin(), items_.end(), [&](const auto& item) { return item.first == id; }))
            host_->removeItem(id);
    for (const auto& [id, content] : items_) host_->setItem(id, content);
}

void DesktopStatusItemHost::reconsider() { ask(!trayTooSmall_, Leaving::mayWait); }

void DesktopStatusItemHost::setItem(const std::string& id, const StatusItemContent& content) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.first == id; });
    if (it == items_.end()) items_.emplace_back(id, content);
    else it->second = content;
    if (host_) host_->setItem(id, content);
}

void DesktopStatusItemHost::removeItem(const std::string& id) {
    std::erase_if(items_, [&](const auto& item) { return item.first == id; });
    if (host_) host_->removeItem(id);
}

std::vector<std::string> DesktopStatusItemHost::itemIDs() const {
    std::vector<std::string> ids;
    for (const auto& [id, content] : items_) ids.push_back(id);
    return ids;
}

QRect DesktopStatusItemHost::itemRect(const std::string& id) const { return host_ ? host_->itemRect(id) : QRect(); }

void DesktopStatusItemHost::setClickHandler(ClickHandler handler) { *clickHandler_ = std::move(handler); }

}  // namespace platform::session

#include "DesktopStatusItemHost.moc"
