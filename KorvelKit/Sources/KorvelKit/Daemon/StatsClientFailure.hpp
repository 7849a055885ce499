#pragma once

#include <exception>
#include <string>

namespace korvel {

/// How the statistics client treats an error of a call to the daemon.
enum class StatsClientFailure {
    transport,     // the connection could not be made or broke: worth a fresh transport and another try
    security,      // the daemon failed our requirement (or refused us)
    cancellation,  // the call was cancelled
    other,         // anything else (a route error, a reply that does not decode, a handler's error...)
};

StatsClientFailure classifyStatsClientFailure(const std::exception_ptr& error);
/// The error's text for log lines and reasons.
std::string describeStatsClientFailure(const std::exception_ptr& error);

/// The unqualified name of an error's dynamic type ("IPCError"), and the qualified one ("platform::ipc::IPCError").
std::string unqualifiedErrorTypeName(const std::exception& error);
std::string qualifiedErrorTypeName(const std::exception& error);

}  // namespace korvel
