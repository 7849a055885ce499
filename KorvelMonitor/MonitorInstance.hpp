#pragma once

#include "Platform/UI/Session/SingleInstance.hpp"

namespace korvel {

/// One running KorvelMonitor per display of a session (`platform::session::SingleInstance`): the first start on a
/// display owns the monitor's name with the display appended and answers "Show"; a later start on the same
/// display asks the owner to show its panel and ends, so two monitors never draw two strips (or two sets of tray
/// icons) on one screen.
inline const platform::session::SingleInstance::Endpoint kMonitorInstanceEndpoint{
    QStringLiteral("/org/brenlow/KorvelMonitor"), QStringLiteral("org.brenlow.KorvelMonitor.Application"),
    QStringLiteral("Show")};

}  // namespace korvel
