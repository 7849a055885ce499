#pragma once

#include <cstdint>

#include "Platform/Hardware/SMC/SMCCallBlock.hpp"

namespace platform {

// What a controller call can answer, as the user client reports it.
enum class SMCReturn { success, notOpen, noDevice, error };

// The controller's user client: open, one struct-method call per request, close. A transport owns whatever
// connection it needs; the reader above it serialises the calls.
class SMCTransport {
public:
    // The selector of the one struct method the reader uses.
    static constexpr std::uint32_t kStructMethodSelector = 2;

    virtual ~SMCTransport() = default;

    // True when a connection is (now) open.
    virtual bool open() = 0;
    virtual void close() = 0;
    // One request. `output` arrives zeroed; the transport fills it and says how the call went.
    virtual SMCReturn callStructMethod(std::uint32_t selector, const SMCBlockBytes& input, SMCBlockBytes& output) = 0;
};

}  // namespace platform
