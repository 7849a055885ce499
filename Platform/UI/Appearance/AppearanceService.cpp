#include "Platform/UI/Appearance/AppearanceService.hpp"

#include <optional>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include "Platform/UI/Appearance/ApplicationPalette.hpp"
#include "Platform/UI/Appearance/PortalAppearanceSource.hpp"

namespace platform {

namespace {

std::unique_ptr<AppearanceService>& sharedService() {
    static std::unique_ptr<AppearanceService> service;
    return service;
}

// The application's palette changes reach the service through the application's own notice of them. An event
// filter on the application object would see every event of the program (each paint of each widget) to find them.
class PaletteWatcher final : public QObject {
public:
    explicit PaletteWatcher(AppearanceService& service) {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app) return;
        // The signal stands for the ApplicationPaletteChange event the application object is sent.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        connect(app, &QGuiApplication::paletteChanged, this, [&service] { service.refresh(); });
        QT_WARNING_POP
    }
};

// Whether the palette is one the program set itself (`applicationPalette`): Qt keeps the colours it was given.
bool isProgramPalette(const QPalette& palette) {
    static const QPalette light = applicationPalette(false);
    static const QPalette dark = applicationPalette(true);
    const auto same = [&palette](const QPalette& own) {
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            if (palette.color(QPalette::Active, role) != own.color(QPalette::Active, role)) return false;
        return true;
    };
    return same(light) || same(dark);
}

// The desktop's palette, which decides light or dark when the desktop states no preference. The application's
// palette is the desktop's until the program sets its own: judged then, it would only say what the program chose
// before (a dark palette set for Korvel's "Dark" would keep "System" dark). The desktop's is the last one seen
// that was not the program's; none seen yet is no sign of a dark desktop.
QPalette desktopPalette() {
    static std::optional<QPalette> desktop;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QPalette();
    const QPalette now = QGuiApplication::palette();
    if (!isProgramPalette(now)) desktop = now;
    return desktop ? *desktop : applicationPalette(false);
}

// Tells the views: those that keep resolved colours set them again, then every widget is painted anew for those
// that resolve them at paint time.
void broadcast(const Appearance& appearance) {
    emit AppearanceChanges::shared().changed(appearance);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* widget : QApplication::allWidgets()) widget->update();
}

}  // namespace

AppearanceService::AppearanceService(std::unique_ptr<AppearanceSource> source) : source_(std::move(source)) {
    if (!source_) source_ = std::make_unique<FixedAppearanceSource>();
    source_->setChangeHandler([this] { refresh(); });
    paletteWatcher_ = std::make_unique<PaletteWatcher>(*this);
    appearance_ = resolve(*source_, desktopPalette());
}

AppearanceService::~AppearanceService() { source_->setChangeHandler(nullptr); }

AppearanceService& AppearanceService::shared() {
    auto& service = sharedService();
    if (!service) service = std::make_unique<AppearanceService>(std::make_unique<PortalAppearanceSource>());
    return *service;
}

void AppearanceService::setShared(std::unique_ptr<AppearanceService> service) {
    auto& current = sharedService();
    const std::optional<Appearance> before = current ? std::optional(current->appearance()) : std::nullopt;
    current = std::move(service);
    if (current && before && current->appearance() != *before) broadcast(current->appearance());
}

AppearanceService::ObserverId AppearanceService::observe(Observer observer) {
    const ObserverId id = nextId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void AppearanceService::removeObserver(ObserverId id) { observers_.erase(id); }

void AppearanceService::refresh() {
    const Appearance next = resolve(*source_, desktopPalette());
    if (next == appearance_) return;
    appearance_ = next;
    announce();
}

void AppearanceService::announce() {
    std::vector<Observer> observers;
    for (const auto& [id, observer] : observers_) observers.push_back(observer);
    for (const auto& observer : observers) observer(appearance_);
    // Setting the palette may have refreshed the appearance again on the way; the views hear the latest.
    if (this == sharedService().get()) broadcast(appearance_);
}

Appearance AppearanceService::resolve(const AppearanceSource& source, const QPalette& palette) {
    Appearance appearance;
    const auto scheme = source.colorScheme().value_or(ColorSchemePreference::noPreference);
    if (scheme == ColorSchemePreference::noPreference)
        appearance.dark = palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
    else
        appearance.dark = scheme == ColorSchemePreference::dark;
    appearance.accent = palette.color(QPalette::Active, QPalette::Highlight);
    appearance.highContrast = source.highContrast().value_or(false);
    appearance.reduceTransparency = source.reduceTransparency().value_or(false);
    return appearance;
}

AppearanceChanges& AppearanceChanges::shared() {
    static AppearanceChanges* changes = new AppearanceChanges();  // lives as long as the process
    return *changes;
}

QMetaObject::Connection onAppearanceChange(QObject* context, std::function<void(const Appearance&)> handler) {
    if (!context || !handler) return {};
    return QObject::connect(&AppearanceChanges::shared(), &AppearanceChanges::changed, context,
                            [handler = std::move(handler)](const Appearance& appearance) { handler(appearance); });
}

QMetaObject::Connection onAppearanceChange(QObject* context, std::function<void()> handler) {
    if (!handler) return {};
    return onAppearanceChange(context, [handler = std::move(handler)](const Appearance&) { handler(); });
}

}  // namespace platform
