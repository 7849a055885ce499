#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvel {

/// Runs a program by absolute path with arguments (no shell reads them), off the calling thread, and reports its
/// exit status and both output streams, trimmed of surrounding white space, once it has ended and both streams
/// are drained. Output is collected as bytes and decoded as UTF-8 at the end, so characters split across reads
/// arrive whole. Standard input is empty. A program that cannot be started reports -1, no output and the
/// reason as its error text. The completion runs at most once, on a thread of the runner's own.
void runShellCommand(const std::string& launchPath, const std::vector<std::string>& arguments,
                     std::function<void(int status, std::string output, std::string error)> completion);

}  // namespace korvel
