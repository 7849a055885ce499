/*
 * Answers a program's help and version requests from the raw argument list, before any Qt
 * application object exists. A plain scan of argv decides whether the request concerns this code
 * at all; only then are a short-lived core application and a parser built to produce the text and
 * the exit status.
 */
#include "BrenlowProduct/CommandLine/CommandLineHelp.hpp"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <string_view>

namespace brenlow {

namespace {

bool asksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        // Arguments after a bare "--" are operands, so "prog -- --help" asks for nothing here.
        if (argument == "--") return false;
        for (std::string_view asked : {"--help", "-h", "-?", "--help-all", "--version", "-v"})
            if (argument == asked) return true;
    }
    return false;
}

}  // namespace

void addCommandLineOptions(QCommandLineParser& parser, const CommandLineHelp& help) {
    parser.setApplicationDescription(QString::fromStdString(help.description));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(help.options);
}

std::optional<int> answerHelpOrVersion(int argc, char** argv, const CommandLineHelp& help) {
    if (!asksForHelpOrVersion(argc, argv)) return std::nullopt;
    // A core application needs no display; the parser needs one for the program's name and arguments.
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QString::fromStdString(help.program));
    const std::string version = KORVEL_PROJECT_VERSION;
    QCoreApplication::setApplicationVersion(QString::fromStdString(version));
    QCommandLineParser parser;
    addCommandLineOptions(parser, help);
    // parse() only reports failure and leaves the printing and the exit status to this function.
    // An unknown option next to --help therefore gives the error and status 1, not the help.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s: %s\n", help.program.c_str(), parser.errorText().toLocal8Bit().constData());
        return 1;
    }
    const std::string heading = help.program + " " + version + "\n";
    // Help wins when both are asked for; its heading already carries the version.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs((heading + "\n" + parser.helpText().toStdString()).c_str(), stdout);
    } else {
        std::fputs(heading.c_str(), stdout);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace brenlow
