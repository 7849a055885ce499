/*
 * Runs a program as blocking background work and hands its result to a completion, with a thrown
 * failure turned into status -1 and the exception's text.
 */
#include "Korvel/Legacy/LegacyKit/Extensions/ShellCommand.hpp"

#include <QString>

#include "Platform/Core/ProcessRunner.hpp"
#include "Platform/UI/MainQueue/BackgroundWork.hpp"

namespace korvel {

namespace {

// Passing the size keeps zero bytes inside the output from cutting it short.
std::string decodedAndTrimmed(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).trimmed().toStdString();
}

}  // namespace

void runShellCommand(const std::string& launchPath, const std::vector<std::string>& arguments,
                     std::function<void(int, std::string, std::string)> completion) {
    platform::ProcessRequest request;
    request.executable = launchPath;
    request.arguments = arguments;
    platform::startBlockingWork([request = std::move(request), completion = std::move(completion)] {
        try {
            platform::ProcessResult result = platform::ProcessRunner::run(request);
            // An exit code wins over a signal: exit 3 gives 3, an end by SIGKILL gives 9, and
            // neither gives -1. A 9 alone therefore does not tell an exit from a signal.
            const int status = result.status.exitCode ? *result.status.exitCode : result.status.terminationSignal.value_or(-1);
            if (completion) completion(status, decodedAndTrimmed(result.standardOutput), decodedAndTrimmed(result.standardError));
        } catch (const std::exception& error) {
            if (completion) completion(-1, {}, error.what());
        }
    });
}

}  // namespace korvel
