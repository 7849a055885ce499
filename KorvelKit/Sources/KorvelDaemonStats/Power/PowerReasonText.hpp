#pragma once

#include <string>
#include <string_view>

namespace korvel::PowerReasonText {

// The power manager's sleep and wake reasons as short display texts.

// Lower case, keeping only letters, marks and digits: "EC.LidOpen (User)" gives "eclidopenuser".
std::string reasonKey(std::string_view text);

// "Unknown" for an empty reason or one that matches nothing.
std::string sleepReasonText(std::string_view raw);
// "Unknown" for an empty reason, "System Wake" for one that matches nothing.
std::string wakeReasonText(std::string_view raw);

// True when one of the text's words, compared without regard to case, is `word`. Words are split at every
// character that is neither letter nor digit and inside camel-case runs ("LidClose" holds "Lid" and "Close").
bool containsWord(std::string_view text, std::string_view word);

}  // namespace korvel::PowerReasonText
