#pragma once

#include <string>

namespace korvel::legacytext {

/// The few interface texts of the list framework, by key with their English texts. One place, so that they
/// move to the program's text table in one step.
std::string yes();
std::string no();
std::string aboutMadeBy();

}  // namespace korvel::legacytext
