/*
 * Turns a keyboard action into the short text that tests compare; a key with scan code 0x1E and
 * character 0x61 gives "1E:61".
 */
#include "support/key_actions.h"

#include <cstdio>

std::string ActionText(const KeyboardAction& action) {
  switch (action.kind) {
    case KeyboardAction::Kind::None:
      return {};
    case KeyboardAction::Kind::Key: {
      char text[16];
      std::snprintf(text, sizeof text, "%02X:%02X", action.key.scan, action.key.character);
      return text;
    }
    case KeyboardAction::Kind::ToggleFullscreen:
      return "[full]";
    case KeyboardAction::Kind::Paste:
      return "[paste]";
    case KeyboardAction::Kind::Copy:
      return "[copy]";
  }
  return {};
}
