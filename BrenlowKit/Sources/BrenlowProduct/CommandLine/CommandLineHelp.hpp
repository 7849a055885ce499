#pragma once

#include <optional>
#include <string>

#include <QCommandLineOption>
#include <QList>

class QCommandLineParser;

namespace brenlow {

/// The command line of one of the product's programs, for its help text.
struct CommandLineHelp {
    std::string program;      // "korvel"
    std::string description;  // what the program does, one paragraph
    QList<QCommandLineOption> options;  // the program's own, besides --help and --version
};

/// Answers --help (-h, --help-all) and --version (-v) before the program makes its QApplication, which needs a
/// display: the help (with the version on its first line) or the version goes to standard output, and the status
/// to exit with is returned (0; 1 with a message on standard error for arguments that do not parse). None, with
/// nothing printed, when the arguments ask for neither: the program goes on. The version is the project's, as the
/// packages carry it.
std::optional<int> answerHelpOrVersion(int argc, char** argv, const CommandLineHelp& help);

/// The parser of the program's options, help and version included: what answerHelpOrVersion shows.
void addCommandLineOptions(QCommandLineParser& parser, const CommandLineHelp& help);

}  // namespace brenlow
