#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The kernel's names for itself and the machine (uname).
struct KernelIdentity {
    std::string sysname;   // "Linux"
    std::string nodename;  // the host name
    std::string release;   // "6.1.0-18-amd64"
    std::string version;
    std::string machine;   // "x86_64"

    bool operator==(const KernelIdentity&) const = default;
};

// uname of the running kernel; empty texts when the call fails.
KernelIdentity readKernelIdentity();

// The "KEY=value" lines of os-release and machine-info: values may be quoted with double or single quotes and
// use backslash escapes inside double quotes; comments, blank lines and malformed lines are skipped.
std::map<std::string, std::string> parseEnvironmentFile(std::string_view text);

// <root>/etc/os-release, else <root>/usr/lib/os-release; empty when neither can be read.
std::map<std::string, std::string> readOsRelease(const std::filesystem::path& root);

// The "pretty" host name people chose for the machine (PRETTY_HOSTNAME of <root>/etc/machine-info).
std::optional<std::string> readPrettyHostName(const std::filesystem::path& root);

}  // namespace platform
