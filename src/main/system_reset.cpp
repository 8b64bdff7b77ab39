#include "main/system_reset.h"

#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "editor/text_buffer.h"
#include "files/text_commands.h"
#include "files/text_source.h"
#include "run/machine_run.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"

void ResetSystem(MachineOptions options, std::unique_ptr<Frontend> frontend, KeyScript script) {
  // The platform first: the subsystems' resets drop pointers into its heap, which this frees.
  StartMachine(std::move(options), std::move(frontend), std::move(script));
  ResetConfiguration();  // also UkrainianFont, the command-line rule's flag
  ResetCharset();
  ResetGraphicsSetup();
  ResetGlyphImages();
  ResetScreenLayout();
  ResetEditor();
  ResetTextCommands();
  ResetTextSource();
  // The signals keep no state.
}
