#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QObject>

namespace korvel {

/// One running Korvel per session: the first start owns the name "org.brenlow.Korvel" (the debug build's
/// "org.brenlow.Korvel-debug") on the session bus and answers "Activate"; a later start asks the owner to
/// show its window and ends. Without a session bus every start runs on its own.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.brenlow.Korvel.Application")
public:
    enum class Outcome { primary, activatedOther, noBus };

    /// `onActivate` runs on the GUI thread when another start asks.
    explicit SingleInstance(std::string serviceName, std::function<void()> onActivate);
    ~SingleInstance() override;
    Outcome claim();
    const std::string& serviceName() const { return serviceName_; }
    static constexpr const char* objectPath = "/org/brenlow/Korvel";

public slots:
    Q_SCRIPTABLE void Activate();

private:
    std::string serviceName_;
    std::function<void()> onActivate_;
    bool registered_ = false;
};

}  // namespace korvel
