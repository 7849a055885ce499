#pragma once

namespace korvel {

/// Korvel's entry: logging, the theme, a single instance per session, the launch sequence and the event loop.
int runKorvel(int argc, char** argv);

}  // namespace korvel
