#pragma once

namespace platform {

/// A damped spring that carries a value from 0 to 1: mass, stiffness and damping as a physical oscillator, or
/// built from a response (the period of the undamped oscillation, seconds) and a damping fraction (1 is critical).
struct Spring {
    double mass = 1;
    double stiffness = 100;
    double damping = 10;
    /// Initial velocity in units of the whole distance per second.
    double initialVelocity = 0;

    static Spring fromResponse(double response, double dampingFraction);

    /// The progress at `seconds` after the start: 0 at the start, settling at 1 (it may overshoot on the way).
    double value(double seconds) const;
    /// The time after which the progress stays within 0.001 of 1 (at most 10 s).
    double settlingDuration() const;

    bool operator==(const Spring&) const = default;
};

}  // namespace platform
