/*
 * Converts wall times to and from seconds since the reference date and keeps the one clock the
 * whole process shares.
 */
#include "Platform/Core/Clock.hpp"

#include <cmath>

#include "Platform/Core/SystemClock.hpp"

namespace platform {

double Clock::toReferenceSeconds(WallTime time) {
    using namespace std::chrono;
    // Subtracted in whole ticks, before the conversion to double; the Unix epoch itself gives
    // -978307200.
    const auto sinceReference = time.time_since_epoch() - seconds(kReferenceDateUnixSeconds);
    return duration_cast<duration<double>>(sinceReference).count();
}

Clock::WallTime Clock::fromReferenceSeconds(double seconds) {
    using namespace std::chrono;
    const WallTime reference{std::chrono::seconds(kReferenceDateUnixSeconds)};
    // system_clock counts nanoseconds in 64 bits: about +-292 years around 1970.
    constexpr double kLimit = 9.0e9;
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLimit) return reference;
    const auto micros = static_cast<std::int64_t>(std::llround(seconds * 1e6));
    return reference + duration_cast<WallTime::duration>(microseconds(micros));
}

std::shared_ptr<Clock> Clock::system() {
    // A function-local static: made once, on the first call, even when several threads ask
    // together.
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace platform
