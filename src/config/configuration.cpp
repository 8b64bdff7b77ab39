/*
 * Reads the startup configuration from a text file, asks for whatever layout it could not supply,
 * and can save or erase the file. The state lives in globals: loading fills the path, layout
 * letter and page mode, and ConfigLoaded decides whether the layout menu is shown. Loading has to
 * come first, since it binds ConfigFile to its name and the later save and erase reuse that
 * binding. UkrainianFont must be set before loading, which picks the banner and the keyboard
 * variants by it.
 */
#include "config/configuration.h"

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "keys/key_read.h"

bool UkrainianFont = false;
std::string ConfigPath;
char ConfigLayout = 'A';
uint8_t ConfigPageMode = 0;
bool ConfigLoaded = false;
TextFile ConfigFile;
std::string BlankLine;

namespace {

constexpr size_t kMaxPathLength = 255;

// The last layout letter: the layout menu offers A to it, and a configuration file names one.
constexpr char kLastLayoutLetter = 'D';
static_assert(kLastLayoutLetter - 'A' + 1 == LayoutCount, "a layout letter for every layout");

bool IsLayoutLetter(char letter) {
  return letter >= 'A' && letter <= kLastLayoutLetter;
}

// The letter must have passed IsLayoutLetter, as it indexes the table unchecked: 'C' gives entry
// 2. ConfigLayout qualifies because it only ever holds 'A' or a checked letter.
const char* LayoutName(char letter) {
  return LayoutNames[static_cast<size_t>(letter - 'A')];
}

}  // namespace

void ResetConfiguration() {
  UkrainianFont = false;
  ConfigPath.clear();
  ConfigLayout = 'A';
  ConfigPageMode = 0;
  ConfigLoaded = false;
  ConfigFile = TextFile{};
  BlankLine.clear();
}

void LoadConfiguration() {
  WriteLine(ConsoleStream, "        KVOR WORD PROCESSOR (4.0 - Feb.1989)");
  WriteText(ConsoleStream, UkrainianFont ? "        Using Cyrillic (Ukrainian) Font."
                                         : "        Using Cyrillic (Russian) Font.");
  WriteLine(ConsoleStream, "   See KVOR4.DOC file for details.");
  WriteLine(ConsoleStream);

  BlankLine.assign(49, ' ');
  ConfigPath.clear();
  ConfigLayout = 'A';
  ConfigPageMode = 0;

  BindFileName(ConfigFile, ConfigFileName);
  // A file that cannot be opened is no error here: the defaults set above stay, and the layout
  // menu will be shown.
  if (OpenTextFile(ConfigFile, IoCheck::Report) != 0) {
    ConfigLoaded = false;
  } else {
    ConfigPath = ReadTextLine(ConfigFile, kMaxPathLength);
    const uint8_t letter = ToUpper(ReadTextChar(ConfigFile));
    // Only one character of the layout line has been read, so its rest must go before the number
    // on the next line can be read.
    SkipToNextLine(ConfigFile);
    // Kept in 8 bits, as the file's number always was.
    ConfigPageMode = static_cast<uint8_t>(ReadTextNumber(ConfigFile));
    SkipToNextLine(ConfigFile);
    CloseTextFile(ConfigFile);
    // A file without a usable layout letter (an empty or short file, another letter)
    // keeps its path and page mode, and the layout is asked as for a new configuration;
    // the save offer then writes the path and page mode back with the letter chosen.
    ConfigLoaded = IsLayoutLetter(static_cast<char>(letter));
    if (ConfigLoaded) ConfigLayout = static_cast<char>(letter);
  }

  if (UkrainianFont) ApplyUkrainianVariants();
}

void ChooseKeyboardLayout() {
  // The menu is skipped, but LayoutLetter still has to be set from the file's letter.
  if (ConfigLoaded) {
    LayoutLetter = ConfigLayout;
    return;
  }
  WriteLine(ConsoleStream);
  WriteLine(ConsoleStream);
  WriteLine(ConsoleStream, "          Choose Keyboard Layout : ");
  WriteLine(ConsoleStream);
  for (char letter = 'A'; letter <= kLastLayoutLetter; ++letter) {
    WriteText(ConsoleStream, "        ");
    WriteText(ConsoleStream, letter);
    WriteText(ConsoleStream, ": ");
    WriteLine(ConsoleStream, LayoutName(letter));
  }
  WriteLine(ConsoleStream);
  WriteText(ConsoleStream, "                 Press letter : ");
  char letter = 0;
  do {
    letter = static_cast<char>(ReadAnswerKey());
  } while (!IsLayoutLetter(letter));
  WriteLine(ConsoleStream, letter);
  WriteLine(ConsoleStream);
  ConfigLayout = letter;
  LayoutLetter = letter;
}

void PresentConfiguration() {
  WriteLine(ConsoleStream);
  WriteText(ConsoleStream, "Present startup configuration:  Path = ");
  WriteLine(ConsoleStream, ConfigPath);
  WriteText(ConsoleStream, "  Keyboard = ");
  WriteLine(ConsoleStream, LayoutName(ConfigLayout));
  WriteLine(ConsoleStream, ConfigPageMode == 32 ? "    EGA/VGA with 32 lines per page."
                                                : "    Default 16 lines per page.");
  WriteLine(ConsoleStream);
  WriteText(ConsoleStream, "        Save configuration (Y/N) ? ");
  uint8_t answer = 0;
  do {
    answer = ReadAnswerKey();
  } while (answer != 'Y' && answer != 'N');
  if (answer == 'N') return;

  // Reached only after a Y, so an N leaves an existing file as it was. The three lines must keep
  // the order in which LoadConfiguration reads them.
  CreateTextFile(ConfigFile);
  WriteLine(ConfigFile, ConfigPath);
  WriteLine(ConfigFile, ConfigLayout);
  WriteLine(ConfigFile, ConfigPageMode);
  CloseTextFile(ConfigFile);
  // From here on ChooseKeyboardLayout takes ConfigLayout without asking.
  ConfigLoaded = true;
}

void EraseConfigurationFile() {
  // Opening serves only to find out whether there is a file to remove; the settings in memory stay
  // as they are.
  if (OpenTextFile(ConfigFile, IoCheck::Report) != 0) return;
  CloseTextFile(ConfigFile);
  RemoveFile(ConfigFile);
}
