// The screen as text: the system's hook, and the stroked texts still on the screen.
#include "beyond_pc/screen_text.h"

#include "beyond_pc/screen_text_hook.h"
#include "graphics_library/drawn_texts.h"

namespace {

ScreenTextHook screen_text_hook = nullptr;

}  // namespace

void SetScreenTextHook(ScreenTextHook hook) {
  screen_text_hook = hook;
}

std::optional<ScreenText> CurrentScreenText() {
  if (screen_text_hook == nullptr) return std::nullopt;
  const ScreenTextState state = screen_text_hook();
  ScreenText text;
  text.line = state.line;
  text.line_number = state.line_number;
  text.line_count = state.line_count;
  text.column = state.column;
  text.insert_mode = state.insert_mode;
  // With no prompt open the rows are not read, and `prompt` stays empty.
  if (!state.prompt_open) return text;
  text.prompt = DrawnTextsInRows(state.prompt_top, state.prompt_bottom);
  const size_t first = text.prompt.find_first_not_of(' ');
  // From "  Name?  " `first` is 2, which leaves "Name?  "; a row of blanks only is emptied whole.
  text.prompt.erase(0, first == std::string::npos ? text.prompt.size() : first);
  // In "Name?  " the last non-blank is at 4, so erasing starts at 5; for an empty prompt npos + 1
  // wraps to 0, still in range.
  text.prompt.erase(text.prompt.find_last_not_of(' ') + 1);
  return text;
}

void ResetScreenText() {
  screen_text_hook = nullptr;
}
