/*
 * Sorts errors from daemon calls into the few classes that the retry logic acts on, and produces
 * their text and type names for logs. The exception is rethrown to inspect it, so the pointers
 * passed in must not be null.
 */
#include "KorvelKit/Daemon/StatsClientFailure.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Platform/Core/Tasks/Task.hpp"
#include "Platform/IPC/IPCError.hpp"

namespace korvel {

using platform::ipc::IPCError;
using platform::ipc::IPCErrorCode;

StatsClientFailure classifyStatsClientFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const IPCError& ipc) {
        switch (ipc.code()) {
        case IPCErrorCode::connectionInvalid:
        case IPCErrorCode::connectionInterrupted: return StatsClientFailure::transport;
        case IPCErrorCode::insecure: return StatsClientFailure::security;
        // Cancellation can arrive as an IPC code or as the platform's own exception; both must
        // give the same class.
        case IPCErrorCode::cancelled: return StatsClientFailure::cancellation;
        default: return StatsClientFailure::other;
        }
    } catch (const platform::CancellationError&) {
        return StatsClientFailure::cancellation;
    } catch (...) {
        return StatsClientFailure::other;
    }
}

std::string describeStatsClientFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

std::string qualifiedErrorTypeName(const std::exception& error) {
    // typeid on a reference to a polymorphic object yields the dynamic type, so a derived error is
    // named as itself.
    const char* mangled = typeid(error).name();
    int status = 0;
    // With a null buffer the function allocates the result with malloc, hence std::free as the
    // deleter. If demangling fails, the raw name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string unqualifiedErrorTypeName(const std::exception& error) {
    std::string name = qualifiedErrorTypeName(error);
    const auto colon = name.rfind("::");
    // For "platform::ipc::IPCError" the last "::" is at 13, so the name starts at 15: "IPCError".
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace korvel
