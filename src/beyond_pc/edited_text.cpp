#include "beyond_pc/edited_text.h"

#include "host/host_message.h"

namespace {

EditedTextHook edited_text_hook = nullptr;  // SetEditedTextHook; null before the editor

}  // namespace

void SetEditedTextHook(EditedTextHook hook) {
  edited_text_hook = hook;
}

EditedText CurrentEditedText() {
  return edited_text_hook != nullptr ? edited_text_hook() : EditedText{};
}

std::string WindowTitle(bool bell) {
  const std::string& message = HostMessage();
  // The host's message takes the text's place until the next key: it is what the user must
  // see, and a long title is cut at its end.
  std::string title = "KVOR";
  if (message.empty()) {
    const EditedText text = CurrentEditedText();
    if (!text.name.empty()) title += " \u2014 " + text.name;
    if (text.changed) title += " \u2022";
    if (text.ukrainian) title += " (Ukrainian)";
  }
  if (bell) title = "\u266A " + title + " \u266A";
  if (!message.empty()) title += " - " + message;
  return title;
}

void ResetEditedText() {
  edited_text_hook = nullptr;
}
