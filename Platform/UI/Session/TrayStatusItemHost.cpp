#include "Platform/UI/Session/TrayStatusItemHost.hpp"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTimer>

#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Session/StatusNotifierItem.hpp"
#include "Platform/UI/Session/TrayColors.hpp"
#include "Platform/UI/Session/TrayIconPlan.hpp"

namespace platform::session {
namespace {

// What the engines Qt copies share with the host: how to draw, and the look the tray's background asks for.
struct IconState {
    StatusIcon::Draw draw;
    std::optional<Appearance> look;      // XEmbed: read from the tray; none until then
    std::function<void(QSize)> painted;  // the room the tray gave, at each paint
    std::function<void()> needLook;      // a blank paint happened: read the tray's background now
};

Appearance desktopLook() { return AppearanceService::shared().appearance(); }

// A StatusNotifierItem host says nothing of its colours over the bus. The panel that holds it may keep the X11
// tray as well and publish its icons' colour there (xfce4-panel's status tray does, light on its dark panel);
// else the desktop's look stands.
Appearance notifierLook() { return trayLook(X11TrayColorSource(), {}, desktopLook()); }

// A tray icon drawn for the room it is painted in (XEmbed), or for each size asked (other users of the icon).
class TrayIconEngine final : public QIconEngine {
public:
    explicit TrayIconEngine(std::shared_ptr<IconState> state) : state_(std::move(state)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        if (state_->painted) state_->painted(rect.size());
        const double scale = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        const auto plan = TrayIconPlan::make(rect.size(), scale);
        if (!plan.legible || !state_->draw) return;
        if (!state_->look) {
            // Left blank once, so that what shows there is the tray's own background.
            if (state_->needLook) state_->needLook();
            return;
        }
        const QImage image = state_->draw(plan.side, plan.scale, *state_->look);
        if (!image.isNull()) painter->drawImage(QRectF(plan.square.translated(rect.topLeft())), image);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        const auto plan = TrayIconPlan::make(size, scale);
        QImage image(QSize(static_cast<int>(std::lround(size.width() * scale)),
                           static_cast<int>(std::lround(size.height() * scale))),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        if (state_->draw && plan.side > 0) {
            const QImage square = state_->draw(plan.side, plan.scale, state_->look.value_or(desktopLook()));
            QPainter painter(&image);
            if (!square.isNull()) painter.drawImage(QRectF(plan.square), square);
        }
        return QPixmap::fromImage(image);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : StatusNotifierItem::pixelSizes) sizes.push_back(QSize(side, side));
        return sizes;
    }
    QIconEngine* clone() const override { return new TrayIconEngine(state_); }
    QString key() const override { return QStringLiteral("KorvelTrayIcon"); }

private:
    std::shared_ptr<IconState> state_;
};

// Whether a panel's background is dark (light marks on it) or light (dark marks).
std::optional<bool> backgroundIsDark(const QImage& background) {
    if (background.isNull() || background.width() == 0 || background.height() == 0) return std::nullopt;
    double sum = 0;
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x) {
            const QColor colour = background.pixelColor(x, y);
            sum += 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
        }
    return sum / (background.width() * background.height()) < 0.5;
}

// Text that a tooltip shows as it is, whatever it holds (process names are outside data).
QString plainToolTip(const QString& text) { return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal); }

// An item given as one image: the image scaled into the square, kept in proportion.
StatusIcon::Draw fittedImage(const QImage& picture) {
    return [picture](int side, double scale, const Appearance&) {
        QImage image(QSize(static_cast<int>(std::lround(side * scale)), static_cast<int>(std::lround(side * scale))),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        if (picture.isNull()) return image;
        const QSizeF size = QSizeF(pointSize(picture)).scaled(QSizeF(side, side), Qt::KeepAspectRatio);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF((side - size.width()) / 2, (side - size.height()) / 2), size), picture);
        return image;
    };
}

}  // namespace

QRect TrayStatusItemHost::clickAnchor(QPoint position) {
    if (position.isNull()) return {};
    // Taken as points: a host's toolkit gives root coordinates in its own scaled units (GDK_SCALE), which the
    // desktop sets to agree with ours.
    QPoint point = position;
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    // A click in a panel's reserved edge: the panel opens against that edge rather than over the panel.
    if (screen) {
        const QRect available = screen->availableGeometry();
        if (point.y() < available.top()) point.setY(available.top() - 1);
        else if (point.y() > available.bottom()) point.setY(available.bottom() + 1);
    }
    return QRect(point, QSize(1, 1));
}

struct TrayStatusItemHost::Icon {
    std::string key;
    std::shared_ptr<IconState> state = std::make_shared<IconState>();
    std::unique_ptr<QSystemTrayIcon> tray;
    std::unique_ptr<StatusNotifierItem> notifier;
    QString words;
    bool lookRequested = false;
};

struct TrayStatusItemHost::Item {
    std::string id;
    QString title;
    QString summary;
    QRect lastClick;
    std::vector<std::unique_ptr<Icon>> icons;
};

void TrayStatusItemHost::available(const QDBusConnection& bus, QObject* context,
                                   std::function<void(std::optional<Protocol>)> answer, Asking asking) {
    // One question's state: it goes with its context, or once the watcher has replied (or the bus gave up).
    struct Question final : QObject {
        using QObject::QObject;
        std::function<void(std::optional<Protocol>)> answer;
        std::function<bool()> xembedTray;
        bool answered = false;
        void answerWithoutWatcher() {
            if (answered) return;
            answered = true;
            // No watcher with a host, so Qt's tray icon takes the X11 tray where one runs.
            if (xembedTray ? xembedTray()
                           : QGuiApplication::platformName() == QStringLiteral("xcb") &&
                                 QSystemTrayIcon::isSystemTrayAvailable())
                answer(Protocol::xembed);
            else
                answer(std::nullopt);
        }
    };
    auto* question = new Question(context);
    question->answer = std::move(answer);
    question->xembedTray = std::move(asking.xembedTray);
    QPointer<Question> guard(question);
    StatusNotifierItem::askHostAvailable(bus, question, [guard](bool hostRegistered) {
        if (!guard) return;
        // A host that the watcher names late still takes the items: the caller moves them from where they went.
        if (hostRegistered) {
            guard->answered = true;
            guard->answer(Protocol::statusNotifier);
        } else {
            guard->answerWithoutWatcher();
        }
        if (guard) guard->deleteLater();
    });
    if (guard && !guard->answered)
        QTimer::singleShot(asking.patience, guard, [guard] { guard->answerWithoutWatcher(); });
}

TrayStatusItemHost::TrayStatusItemHost(Protocol protocol, QString busAddress)
    : protocol_(protocol), busAddress_(std::move(busAddress)) {
    // A new desktop look: pictures drawn again, and an X11 tray's background read again.
    onAppearanceChange(appearanceContext_.get(), [this](const Appearance&) {
        for (const auto& item : items_)
            for (const auto& icon : item->icons) {
                if (icon->notifier) {
                    icon->notifier->setPixmap([state = icon->state, look = notifierLook()](int pixels) {
                        return state->draw ? state->draw(pixels, 1.0, look) : QImage();
                    });
                } else if (icon->tray) {
                    icon->state->look.reset();
                    icon->lookRequested = false;
                    icon->tray->setIcon(QIcon(new TrayIconEngine(icon->state)));
                }
            }
    });
}

TrayStatusItemHost::~TrayStatusItemHost() {
    lifetime_.end();
    appearanceContext_.reset();
    delete wordsTimer_;
}

void TrayStatusItemHost::setClickHandler(ClickHandler handler) { *clickHandler_ = std::move(handler); }

void TrayStatusItemHost::setUnsuitableHandler(std::function<void()> handler) { unsuitable_ = std::move(handler); }

bool TrayStatusItemHost::showsLike(const StatusItemHost& other) const {
    const auto* tray = dynamic_cast<const TrayStatusItemHost*>(&other);
    return tray && tray->protocol_ == protocol_ && tray->busAddress_ == busAddress_;
}

void TrayStatusItemHost::setItem(const std::string& id, const StatusItemContent& content) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item->id == id; });
    if (it == items_.end()) {
        // An item removed and set again in the same turn (a layout read anew) keeps its icons, and an item new
        // in the turn another was removed (a layout made anew, with new identities) takes over that one's
        // icons: a host that sees icons go moments after they came may lose track of those that follow.
        auto retired = std::find_if(retired_.begin(), retired_.end(), [&](const auto& item) { return item->id == id; });
        if (retired == retired_.end()) retired = retired_.begin();
        if (retired != retired_.end()) {
            items_.push_back(std::move(*retired));
            retired_.erase(retired);
            items_.back()->id = id;
        } else {
            items_.push_back(std::make_unique<Item>());
            items_.back()->id = id;
        }
        it = std::prev(items_.end());
    }
    Item& item = **it;
    item.title = content.title;
    item.summary = content.summary;
    updateIcons(item, content);
    // Words at most once a second: now when the last change is a second old, else when the second is over.
    if (!wordsTimer_) {
        wordsTimer_ = new QTimer();
        wordsTimer_->setSingleShot(true);
        wordsTimer_->setInterval(wordsInterval);
        QObject::connect(wordsTimer_, &QTimer::timeout, [this] {
            if (!wordsPending_) return;
            showWords();
            wordsTimer_->start();
        });
    }
    if (wordsTimer_->isActive()) {
        wordsPending_ = true;
    } else {
        showWords();
        wordsTimer_->start();
    }
}

void TrayStatusItemHost::updateIcons(Item& item, const StatusItemContent& content) {
    std::vector<StatusIcon> wanted = content.icons;
    if (wanted.empty()) wanted.push_back(StatusIcon{std::string(), fittedImage(content.image), content.summary});

    std::vector<std::string> keys, current;
    for (const auto& icon : wanted) keys.push_back(icon.key);
    for (const auto& icon : item.icons) current.push_back(icon->key);
    if (keys != current && keys.size() == current.size()) {
        // As many icons as before, of other identities: each keeps its place and takes the new content.
        for (std::size_t i = 0; i < keys.size(); ++i) item.icons[i]->key = keys[i];
    } else if (keys != current) {
        // Another number of icons: all made again. Trays put a new icon before those they show (an X11
        // tray's row and a StatusNotifierItem host's list alike), so the last icon is made first.
        item.icons.clear();
        item.icons.resize(wanted.size());
        for (std::size_t index = wanted.size(); index-- > 0;) {
            const StatusIcon& wantedIcon = wanted[index];
            auto icon = std::make_unique<Icon>();
            icon->key = wantedIcon.key;
            // The icons live as long as their item, whose id changes when it passes to another item.
            Item* owner = &item;
            const platform::Lifetime::Watch alive = lifetime_.watch();
            if (protocol_ == Protocol::statusNotifier) {
                const QString name = QStringLiteral("org.brenlow.KorvelMonitor.%1.%2")
                                         .arg(QString::fromStdString(item.id), QString::fromStdString(wantedIcon.key));
                icon->notifier = std::make_unique<StatusNotifierItem>(
                    name, [this, alive, owner](QPoint position) {
                        if (!alive.alive()) return;
                        const QRect rect = clickAnchor(position);
                        owner->lastClick = rect;
                        if (*clickHandler_) (*clickHandler_)(owner->id, rect);
                    },
                    busAddress_);
            } else {
                icon->tray = std::make_unique<QSystemTrayIcon>();
                QSystemTrayIcon* raw = icon->tray.get();
                QObject::connect(raw, &QSystemTrayIcon::activated, raw,
                                 [raw, owner, handler = clickHandler_](QSystemTrayIcon::ActivationReason reason) {
                                     if (reason == QSystemTrayIcon::DoubleClick) return;
                                     if (*handler) (*handler)(owner->id, raw->geometry());
                                 });
                Icon* self = icon.get();
                icon->state->painted = [this, alive](QSize room) {
                    if (alive.alive()) reportRoom(room);
                };
                icon->state->needLook = [this, alive, self, raw] {
                    if (!alive.alive() || self->lookRequested) return;
                    self->lookRequested = true;
                    // After this paint has reached the screen.
                    QTimer::singleShot(150, raw, [this, alive, self, raw] {
                        if (!alive.alive()) return;
                        const QRect where = raw->geometry();
                        const QScreen* screen = QGuiApplication::screenAt(where.center());
                        if (!screen) screen = QGuiApplication::primaryScreen();
                        // The tray's own word on its icons' colour first; its background where it says none.
                        self->state->look = trayLook(
                            X11TrayColorSource(),
                            [&]() -> std::optional<bool> {
                                if (!screen || where.isEmpty()) return std::nullopt;
                                const QRect onScreen = where.translated(-screen->geometry().topLeft());
                                return backgroundIsDark(const_cast<QScreen*>(screen)
                                                            ->grabWindow(0, onScreen.x(), onScreen.y(),
                                                                         onScreen.width(), onScreen.height())
                                                            .toImage());
                            },
                            desktopLook());
                        raw->setIcon(QIcon(new TrayIconEngine(self->state)));
                    });
                };
            }
            item.icons[index] = std::move(icon);
        }
    }
    std::optional<Appearance> look;  // a StatusNotifierItem's, read once for the item's icons
    for (std::size_t i = wanted.size(); i-- > 0;) {  // last first, as above: an X11 tray docks in show order
        Icon& icon = *item.icons[i];
        icon.state->draw = wanted[i].draw;
        icon.words = wanted[i].words;
        if (icon.notifier) {
            if (!look) look = notifierLook();
            icon.notifier->setPixmap([state = icon.state, look = *look](int pixels) {
                return state->draw ? state->draw(pixels, 1.0, look) : QImage();
            });
        } else if (icon.tray) {
            icon.tray->setIcon(QIcon(new TrayIconEngine(icon.state)));
            if (!icon.tray->isVisible()) icon.tray->show();
        }
    }
}

void TrayStatusItemHost::showWords() {
    wordsPending_ = false;
    for (const auto& item : items_) {
        const QString tip = item->summary.isEmpty() ? item->title : item->title + QLatin1Char('\n') + item->summary;
        for (const auto& icon : item->icons) {
            if (icon->notifier) {
                icon->notifier->setTitle(icon->words.isEmpty() ? item->title : icon->words);
                icon->notifier->setToolTip(item->title, item->summary.toHtmlEscaped());
            } else if (icon->tray) {
                icon->tray->setToolTip(plainToolTip(tip));
            }
        }
    }
}

void TrayStatusItemHost::reportRoom(QSize room) {
    if (reportedUnsuitable_ || !unsuitable_) return;
    if (TrayIconPlan::make(room, 1).legible) {
        smallestRoom_ = QSize();
        return;
    }
    const bool waiting = smallestRoom_.isValid();
    smallestRoom_ = room;
    if (waiting) return;
    // Judged a second later: a tray may paint an icon once before it gives the icon its size.
    const platform::Lifetime::Watch alive = lifetime_.watch();
    QTimer::singleShot(1000, [this, alive] {
        if (!alive.alive() || !smallestRoom_.isValid() || reportedUnsuitable_) return;
        reportedUnsuitable_ = true;
        if (unsuitable_) unsuitable_();
    });
}

void TrayStatusItemHost::removeItem(const std::string& id) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item->id == id; });
    if (it == items_.end()) return;
    retired_.push_back(std::move(*it));
    items_.erase(it);
    // Gone from the tray on the next turn, unless set again before it.
    const platform::Lifetime::Watch alive = lifetime_.watch();
    QTimer::singleShot(0, [this, alive] {
        if (alive.alive()) retired_.clear();
    });
}

std::vector<std::string> TrayStatusItemHost::itemIDs() const {
    std::vector<std::string> ids;
    for (const auto& item : items_) ids.push_back(item->id);
    return ids;
}

QRect TrayStatusItemHost::itemRect(const std::string& id) const {
    for (const auto& item : items_) {
        if (item->id != id) continue;
        QRect rect;
        for (const auto& icon : item->icons)
            if (icon->tray) rect = rect.united(icon->tray->geometry());
        return rect.isEmpty() ? item->lastClick : rect;
    }
    return {};
}

std::size_t TrayStatusItemHost::iconCount(const std::string& id) const {
    for (const auto& item : items_)
        if (item->id == id) return item->icons.size();
    return 0;
}

}  // namespace platform::session
