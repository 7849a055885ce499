#include "Korvel/General/AppDelegate.hpp"

int main(int argc, char** argv) { return korvel::runKorvel(argc, argv); }
