#pragma once

#include "Platform/UI/Session/SingleInstance.hpp"

namespace korvel {

/// One running Korvel per display of a session (`platform::session::SingleInstance`): the first start on a display
/// owns the name "org.brenlow.Korvel" (the debug build's "org.brenlow.Korvel-debug") with the display appended
/// and answers "Activate"; a later start on the same display asks the owner to show its window and ends.
inline const platform::session::SingleInstance::Endpoint kMainAppInstanceEndpoint{
    QStringLiteral("/org/brenlow/Korvel"), QStringLiteral("org.brenlow.Korvel.Application"),
    QStringLiteral("Activate")};

}  // namespace korvel
