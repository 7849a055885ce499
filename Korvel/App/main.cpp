#include "BrenlowProduct/CommandLine/CommandLineHelp.hpp"
#include "Korvel/General/AppDelegate.hpp"
#include "Korvel/General/Launch.hpp"

int main(int argc, char** argv) {
    // Help and version need no display, so they are answered before the application is made.
    if (const auto status = brenlow::answerHelpOrVersion(argc, argv, korvel::Launch::commandLine())) return *status;
    return korvel::runKorvel(argc, argv);
}
