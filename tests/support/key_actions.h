// What key events do on the PC keyboard, as the keyboards' tests write it: the one loop that
// feeds a sequence of events and reads its actions, whatever host the events come from.
#pragma once

#include <string>

#include "emulated_pc/pc_keyboard.h"

// "SS:CC" for a BIOS code (its scan code and character in hex), "[full]", "[paste]" and
// "[copy]" for the host's own keys, empty for an event that does nothing.
std::string ActionText(const KeyboardAction& action);

// The actions of `steps`, blank-separated, `handle` giving each step's action (a host's event
// translated and handled, or something else that the step does to the keyboard).
template <typename Steps, typename Handle>
std::string ActionsOf(const Steps& steps, Handle handle) {
  std::string out;
  for (const auto& step : steps) {
    const std::string text = ActionText(handle(step));
    if (text.empty()) continue;
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}
