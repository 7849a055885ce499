#pragma once

#include <array>
#include <string_view>

namespace brenlow {

/// How the running program was built: `_debug` or `_release`, fixed at build time. A class around the two cases
/// (rather than a bare enum) so that the running program's configuration reads BuildConfiguration::current.
class BuildConfiguration {
public:
    enum Value : unsigned char { _debug, _release };

    constexpr BuildConfiguration(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    /// "-debug" for debug builds, the empty text for release builds; the program identities append it.
    constexpr std::string_view identifierSuffix() const { return value_ == _debug ? "-debug" : ""; }

    static constexpr std::array<Value, 2> allCases{_debug, _release};

    /// The configuration of the running program.
    static const BuildConfiguration current;

private:
    Value value_;
};

#ifdef KORVEL_DEBUG_BUILD
inline constexpr BuildConfiguration BuildConfiguration::current{BuildConfiguration::_debug};
#else
inline constexpr BuildConfiguration BuildConfiguration::current{BuildConfiguration::_release};
#endif

}  // namespace brenlow
