/*
 * Solves the damped oscillator in closed form, so the progress at any time is computed without
 * stepping through earlier ones. The motion is handled as a displacement x from the target,
 * starting at -1, and returned as 1 + x. settlingDuration() samples that same curve.
 */
#include "Platform/UI/Animation/Spring.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

Spring Spring::fromResponse(double response, double dampingFraction) {
    Spring spring;
    const double r = std::max(response, 1e-3);
    spring.mass = 1;
    // With mass 1, a response of 0.5 and a fraction of 1 give stiffness 157.9 and damping 25.1,
    // for which value() finds a zeta of about 1.
    spring.stiffness = std::pow(2 * std::numbers::pi / r, 2);
    spring.damping = 4 * std::numbers::pi * std::max(dampingFraction, 0.0) / r;
    return spring;
}

double Spring::value(double t) const {
    if (t <= 0) return 0;
    const double m = std::max(mass, 1e-9);
    const double k = std::max(stiffness, 1e-9);
    const double w0 = std::sqrt(k / m);
    const double zeta = std::max(damping, 0.0) / (2 * std::sqrt(k * m));
    const double x0 = -1;  // displacement from the target at the start
    const double v0 = initialVelocity;
    double x;
    if (zeta < 1) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        const double a = x0;
        const double b = (v0 + zeta * w0 * x0) / wd;
        x = std::exp(-zeta * w0 * t) * (a * std::cos(wd * t) + b * std::sin(wd * t));
    } else if (zeta == 1) {
        // Critical damping needs its own form: the other two would divide by zero here.
        const double a = x0;
        const double b = v0 + w0 * x0;
        x = (a + b * t) * std::exp(-w0 * t);
    } else {
        const double root = std::sqrt(zeta * zeta - 1);
        const double r1 = -w0 * (zeta - root);
        const double r2 = -w0 * (zeta + root);
        const double c1 = (v0 - r2 * x0) / (r1 - r2);
        const double c2 = x0 - c1;
        x = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return 1 + x;
}

double Spring::settlingDuration() const {
    // Walk forward in frame-sized steps and remember the last moment the value was still outside the band.
    constexpr double step = 1.0 / 240;
    constexpr double limit = 10;
    double lastOutside = 0;
    for (double t = step; t <= limit; t += step) {
        // One sample inside the band proves little, as an oscillation passes through the target on
        // its way out again.
        if (std::abs(value(t) - 1) > 0.001) lastOutside = t;
        else if (t - lastOutside > 1) break;  // calm for a whole second: settled
    }
    return std::min(lastOutside + step, limit);
}

}  // namespace platform
