/*
 * Serves one tray icon over D-Bus as a StatusNotifierItem and asks whether a panel is there to
 * show it. The outer class forwards to Object, which owns a bus connection of its own, registers
 * with the watcher and answers the host's calls in handleMessage. Setters store new state and send
 * a signal without values; the host then reads the properties, and icons are drawn at that moment.
 * Clicks come back as method calls, are answered first and reach the click handler from the event
 * loop.
 */
#include "Platform/UI/Session/StatusNotifierItem.hpp"

#include <atomic>
#include <optional>

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QtEndian>

namespace platform::session {
namespace {

const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
// The watcher's interface has the same name as its service, so this constant serves as both in the
// calls below.
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace
}  // namespace platform::session

// The protocol's picture: width, height and ARGB32 pixels in network byte order.
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    // Four bytes a pixel in the order A, R, G, B, rows from the top without padding between them.
    QByteArray data;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;
// The fields follow the order of the ToolTip signature (sa(iiay)ss); the stream operators below
// must keep to it.
struct StatusNotifierToolTip {
    QString iconName;
    StatusNotifierPixmaps image;
    QString title;
    QString text;
};
// Stands outside the namespace because Q_DECLARE_METATYPE specialises a global Qt template, and
// ahead of the QVariant::fromValue calls that need it.
Q_DECLARE_METATYPE(StatusNotifierPixmap)
Q_DECLARE_METATYPE(StatusNotifierToolTip)

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    // The begin and end calls make the three values one (iiay) structure; without them they would
    // go out as three separate values.
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.data;
    argument.endStructure();
    return argument;
}
// Nothing below reads a pixmap back, but qDBusRegisterMetaType needs both directions. Fields are
// read in the order they are written.
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.data;
    argument.endStructure();
    return argument;
}
// tip.image goes out through Qt's list operator, which calls the pixmap operator above for each
// element.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.image << tip.title << tip.text;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.image >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

namespace platform::session {
namespace {

// Qt can't put these types into a message before they are registered, and the list needs its own
// registration besides its element's. The static initialiser does the work on the first call;
// later calls cost nothing.
void registerTypes() {
    static const bool done = [] {
        qDBusRegisterMetaType<StatusNotifierPixmap>();
        qDBusRegisterMetaType<StatusNotifierPixmaps>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        return true;
    }();
    (void)done;
}

StatusNotifierPixmap toPixmap(const QImage& picture) {
    // ARGB32 has colours that are not premultiplied by alpha and 32 bits a pixel, which the copy
    // below relies on when it reads rows as quint32.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap;
    pixmap.width = image.width();
    pixmap.height = image.height();
    // The cast comes first so that the product is computed in qsizetype and not in int. A 22x22
    // picture takes 1936 bytes.
    pixmap.data.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
    auto* out = reinterpret_cast<quint32*>(pixmap.data.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        // The pixel 0x80FF0000, a half-transparent red, becomes the bytes 80 FF 00 00 whatever the
        // machine's byte order.
        for (int x = 0; x < image.width(); ++x) *out++ = qToBigEndian<quint32>(line[x]);
    }
    return pixmap;
}

// Hosts may read types from this text, so names and signatures must stay in step with what
// properties() returns and handleMessage accepts.
const char* const introspection = R"xml(<interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
</interface>
)xml";

}  // namespace

// The D-Bus side of one item. As a virtual object it gets the calls to its path in handleMessage,
// without slots or Q_PROPERTY declarations.
class StatusNotifierItem::Object final : public QDBusVirtualObject {
public:
    Object(QString id, ClickHandler onClick, const QString& address)
        : bus_(connect(address)), id_(std::move(id)), onClick_(std::move(onClick)) {
        registerTypes();
        // Process 4321's third item is called org.kde.StatusNotifierItem-4321-3. Name and object
        // are in place before the watcher hears of the item, so a host that looks at once finds
        // something to ask.
        service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(number_);
        bus_.registerService(service_);
        bus_.registerVirtualObject(itemPath, this, QDBusConnection::SingleNode);
        // A panel that starts (or starts again) after us brings a new watcher: register with it too.
        watcher_ = new QDBusServiceWatcher(watcherService, bus_, QDBusServiceWatcher::WatchForRegistration, this);
        QObject::connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { registerWithWatcher(); });
        registerWithWatcher();
    }
    ~Object() override {
        bus_.unregisterObject(itemPath);
        bus_.unregisterService(service_);
        // The name is read before bus_ is replaced by an unconnected one. Qt closes a connection
        // when its last reference is gone, so bus_ has to let go as well as disconnectFromBus
        // being called.
        const QString name = bus_.name();
        bus_ = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name);
    }

    const QString& service() const { return service_; }

    void setPixmap(Pixmap pixmap) {
        pixmap_ = std::move(pixmap);
        // Dropped before the signal goes out, so that a host reading IconPixmap in response gets
        // the new picture. Functions can't be compared, so each call announces a new icon, unlike
        // the title and tooltip setters.
        drawn_.reset();
        announce(QStringLiteral("NewIcon"));
    }
    void setTitle(const QString& title) {
        if (title == title_) return;
        title_ = title;
        announce(QStringLiteral("NewTitle"));
    }
    void setToolTip(const QString& title, const QString& text) {
        // Title and text share one signal; a change in either sends it, and an unchanged pair
        // sends nothing.
        if (title == tipTitle_ && text == tipText_) return;
        tipTitle_ = title;
        tipText_ = text;
        announce(QStringLiteral("NewToolTip"));
    }

    QString introspect(const QString&) const override { return QString::fromLatin1(introspection); }

    // Returns true once a reply has been sent and false for a call it does not know, which Qt then
    // answers with an error. Runs for property access as well as for the item's own methods.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString& member = message.member();
        const auto arguments = message.arguments();
        if (message.interface() == propertiesInterface) {
            if (member == QStringLiteral("Get") && arguments.size() == 2) {
                // The arguments are interface and property name. The whole map is built even for
                // one property, so a first Get of Title also draws the icons.
                const QVariantMap all = properties();
                const auto found = all.find(arguments.at(1).toString());
                if (found == all.end()) {
                    connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                                                             QStringLiteral("No such property")));
                    return true;
                }
                // Get returns a D-Bus variant, hence the inner QDBusVariant; GetAll's map already
                // goes out with variant values.
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(found.value()))));
                return true;
            }
            if (member == QStringLiteral("GetAll")) {
                connection.send(message.createReply(properties()));
                return true;
            }
            if (member == QStringLiteral("Set")) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                                         QStringLiteral("The properties are read only")));
                return true;
            }
            return false;
        }
        // A call may leave out its interface; the member name then decides alone.
        if (message.interface() != itemInterface && !message.interface().isEmpty()) return false;
        // There is no menu to open, so left, middle and context clicks all lead to the click
        // handler.
        if (member == QStringLiteral("Activate") || member == QStringLiteral("SecondaryActivate") ||
            member == QStringLiteral("ContextMenu")) {
            QPoint position;
            // With any other number of arguments the position stays (0, 0).
            if (arguments.size() == 2) position = QPoint(arguments.at(0).toInt(), arguments.at(1).toInt());
            // Replying now spares the host a wait for the handler. The queued call has this object
            // as its context, so Qt drops it if the item is destroyed first.
            connection.send(message.createReply());
            // Acted on after this call returns: the handler opens windows and may replace this item.
            QMetaObject::invokeMethod(
                this, [this, position] { if (onClick_) onClick_(position); }, Qt::QueuedConnection);
            return true;
        }
        // Acknowledged without effect, so that the host gets a plain reply and not an error.
        if (member == QStringLiteral("Scroll") || member == QStringLiteral("ProvideXdgActivationToken")) {
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    // Object paths belong to a connection, and every item lives at /StatusNotifierItem: a connection each.
    QDBusConnection connect(const QString& address) {
        static std::atomic<int> counter{0};
        // connectToBus returns the existing connection when a name is already in use, so a number
        // unique in the process keeps items from sharing one and clashing over itemPath.
        number_ = ++counter;
        const QString name = QStringLiteral("org.brenlow.statusnotifier.%1").arg(number_);
        if (address.isEmpty()) return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        return QDBusConnection::connectToBus(address, name);
    }

    // The reply is not looked at: with no watcher running the call fails unnoticed, and
    // serviceRegistered brings another attempt when one appears.
    void registerWithWatcher() {
        auto call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                   QStringLiteral("RegisterStatusNotifierItem"));
        call << service_;
        bus_.asyncCall(call);
    }

    // The signal says which property changed but not its value; the host has to ask for that.
    void announce(const QString& name) {
        bus_.send(QDBusMessage::createSignal(itemPath, itemInterface, name));
    }

    // Each size is drawn for its size, once per picture, when a host first asks.
    const StatusNotifierPixmaps& pixmaps() {
        if (!drawn_) {
            // Set before drawing, so an item without a picture keeps an empty list and later reads
            // don't try again.
            drawn_ = StatusNotifierPixmaps();
            if (pixmap_)
                for (const int size : pixelSizes) {
                    const QImage image = pixmap_(size);
                    // A size the picture function declines with a null image is left out; the host
                    // chooses among the rest.
                    if (!image.isNull()) drawn_->push_back(toPixmap(image));
                }
        }
        return *drawn_;
    }

    // Values must have exactly the D-Bus types of the introspection text: a plain int for "i",
    // QDBusObjectPath for "o", the registered types for the pixmaps and the tooltip.
    QVariantMap properties() {
        const StatusNotifierPixmaps none;
        QVariantMap map;
        map.insert(QStringLiteral("Category"), QStringLiteral("Hardware"));
        map.insert(QStringLiteral("Id"), id_);
        map.insert(QStringLiteral("Title"), title_);
        map.insert(QStringLiteral("Status"), QStringLiteral("Active"));
        map.insert(QStringLiteral("WindowId"), 0);
        map.insert(QStringLiteral("IconThemePath"), QString());
        // An object path can't be empty, so Menu names one at which this object serves nothing.
        // ItemIsMenu is false so that hosts send clicks to Activate.
        map.insert(QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/NO_DBUSMENU"))));
        map.insert(QStringLiteral("ItemIsMenu"), false);
        map.insert(QStringLiteral("IconName"), QString());
        map.insert(QStringLiteral("IconPixmap"), QVariant::fromValue(pixmaps()));
        map.insert(QStringLiteral("OverlayIconName"), QString());
        map.insert(QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(none));
        map.insert(QStringLiteral("AttentionIconName"), QString());
        map.insert(QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(none));
        map.insert(QStringLiteral("AttentionMovieName"), QString());
        map.insert(QStringLiteral("ToolTip"), QVariant::fromValue(StatusNotifierToolTip{QString(), none, tipTitle_, tipText_}));
        return map;
    }

    // Has to stay declared ahead of bus_: members are initialised in this order, and connect()
    // writes the number while bus_ is being made. Declared later, its initialiser would set it
    // back to 0.
    int number_ = 0;
    QDBusConnection bus_;
    QString id_;
    ClickHandler onClick_;
    QString service_;
    // Owned by this object as its QObject parent.
    QDBusServiceWatcher* watcher_ = nullptr;
    Pixmap pixmap_;
    // None means not drawn since the last setPixmap; an empty list means drawn with nothing to
    // show.
    std::optional<StatusNotifierPixmaps> drawn_;
    QString title_;
    QString tipTitle_;
    QString tipText_;
};

StatusNotifierItem::StatusNotifierItem(QString id, ClickHandler onClick, QString busAddress)
    : object_(std::make_unique<Object>(std::move(id), std::move(onClick), busAddress)) {}

// Defined here, where Object is complete, because unique_ptr needs the full type to delete it.
StatusNotifierItem::~StatusNotifierItem() = default;

const QString& StatusNotifierItem::serviceName() const { return object_->service(); }
void StatusNotifierItem::setPixmap(Pixmap pixmap) { object_->setPixmap(std::move(pixmap)); }
void StatusNotifierItem::setTitle(const QString& title) { object_->setTitle(title); }
void StatusNotifierItem::setToolTip(const QString& title, const QString& text) { object_->setToolTip(title, text); }

// Asks the watcher whether a host is registered and passes the result to answer. Without a bus the
// answer comes before this function returns, otherwise later from the event loop, so callers must
// cope with both. If context is destroyed first, the pending call goes with it as its child and
// answer is not called.
void StatusNotifierItem::askHostAvailable(const QDBusConnection& bus, QObject* context,
                                          std::function<void(bool)> answer, int timeout) {
    if (!bus.isConnected()) {
        answer(false);
        return;
    }
    // One question: the bus itself says ServiceUnknown where no watcher runs. It must not start one (a watcher
    // the bus could activate is not a panel that shows icons).
    auto get = QDBusMessage::createMethodCall(watcherService, watcherPath, propertiesInterface, QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    get.setAutoStartService(false);
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(get, timeout), context);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, pending,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* call) {
                         // Deleted later because the call object is still emitting the signal that
                         // runs this lambda.
                         call->deleteLater();
                         const QDBusMessage reply = call->reply();
                         // An error, a timeout, an empty reply or a value of another type all
                         // count as no host, as does a watcher that runs but reports none.
                         answer(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                                reply.arguments().constFirst().value<QDBusVariant>().variant().toBool());
                     });
}

}  // namespace platform::session
