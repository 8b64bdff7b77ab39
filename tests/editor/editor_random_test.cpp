// Long seeded random key sequences through the editor, with the invariants and the whole
// screen checked after every key. A failure prints the seed and a shortened sequence of keys
// that still shows it, as a key script.
//
// The CI run is short. For a long run by hand:
//   KVOR_RANDOM_KEYS=1000000 KVOR_RANDOM_SEEDS=8
//   build/tests/editor/test_editor --gtest_filter='RandomKeys.*'
// (KVOR_RANDOM_SEED picks the first seed, to run again the one a failure names.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/editor_fixture.h"

namespace {

BiosKey Key(uint8_t scan, uint8_t character = 0) {
  return BiosKey{scan, character};
}

// A random session: how it starts and the keys.
struct RandomSession {
  uint32_t seed = 0;
  EditorStart start;
  bool retrieved = false;  // starts on a text as a retrieve leaves it, with glyph keys > 127
  std::vector<BiosKey> keys;
};

// Keys a user might press, in runs that reach full lines, full pages and 300 lines.
RandomSession MakeSession(uint32_t seed, size_t key_count) {
  RandomSession session;
  session.seed = seed;
  std::mt19937 random(seed);
  auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  // The screens differ in cell size and colours; the long page is EGA's and VGA's.
  static const EditorStart kStarts[] = {{.page_mode = 16, .adapter = "vga"},
                                        {.page_mode = 32, .adapter = "vga"},
                                        {.page_mode = 32, .adapter = "ega"},
                                        {.page_mode = 16, .adapter = "cga"},
                                        {.page_mode = 16, .adapter = "herc"}};
  session.start = kStarts[below(std::size(kStarts))];
  session.retrieved = below(2) == 1;
  std::vector<BiosKey>& keys = session.keys;
  auto printable = [&] {
    const uint8_t ch = static_cast<uint8_t>(32 + below(95));
    return Key(0x39, ch);  // the scan code does not matter for typing
  };
  static const uint8_t kCommands[] = {0x0E, 0x53, 0x3B, 0x3C, 0x3D, 0x47, 0x48, 0x49,
                                      0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x1C};
  static const BiosKey kNothing[] = {{0x0F, 9},   {0x3F, 0},   {0x44, 0},   {0x40, 0},
                                     {0x43, 0},   {0x0E, 127}, {0x1C, 10},  {0x54, 0},
                                     {0x1E, 0},   {0x85, 0},   {0x47, '7'}, {0x4B, '4'},
                                     {0x51, '3'}, {0x52, '0'}, {0x53, '.'}, {0x00, 200}};
  while (keys.size() < key_count) {
    const uint32_t pick = below(1000);
    if (pick < 450) {
      keys.push_back(printable());
    } else if (pick < 480) {
      for (uint32_t n = 20 + below(50); n > 0; --n) keys.push_back(printable());
    } else if (pick < 900) {
      keys.push_back(Key(kCommands[below(std::size(kCommands))]));
    } else if (pick < 940) {
      keys.push_back(kNothing[below(std::size(kNothing))]);
    } else if (pick < 955) {
      // A question answered after keys that are no answer.
      const bool clear = below(2) == 0;
      keys.push_back(clear ? Key(0x3E) : Key(0x01, 27));
      for (uint32_t n = below(3); n > 0; --n) {
        keys.push_back(below(2) ? Key(0x51) : Key(0x2D, 'x'));
      }
      if (clear) {
        keys.push_back(below(4) == 0 ? Key(0x15, 'y') : Key(0x31, 'n'));
      } else {
        keys.push_back(Key(0x13, below(2) ? 'r' : 'R'));
      }
    } else if (pick < 958) {
      // A save or a retrieve of the session's one file, or of one that is not there; a key
      // for the message, which a retrieve that worked leaves to the editor.
      keys.push_back(below(2) ? Key(0x41) : Key(0x42));
      for (const char ch : std::string(below(4) == 0 ? "none" : "t.txt")) {
        keys.push_back(Key(0x14, static_cast<uint8_t>(ch)));
      }
      keys.push_back(Key(0x1C, 13));
      keys.push_back(below(2) ? Key(0x39, ' ') : Key(0x48));
    } else if (pick < 962) {
      // Towards 300 lines.
      for (uint32_t n = 50 + below(260); n > 0; --n) keys.push_back(Key(0x1C, 13));
    } else {
      const BiosKey page = below(2) ? Key(0x49) : Key(0x51);
      for (uint32_t n = 1 + below(20); n > 0; --n) keys.push_back(page);
    }
  }
  keys.resize(key_count);
  return session;
}

// Fills the text as a retrieve would leave it: lines of key characters, among them the glyph
// keys above 127 that stand for glyphs the layout has no key for, and the first page drawn.
void LoadRetrievedText(uint32_t seed) {
  std::mt19937 random(seed ^ 0x5eedu);
  auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  HideCursor();
  Editor.LineCount = static_cast<uint16_t>(1 + below(MaxLineCount));
  for (uint16_t i = 1; i <= Editor.LineCount; ++i) {
    LineText& line = TextBuffer[i];
    line.length = static_cast<uint8_t>(below(MaxLineLength + 1));
    for (uint8_t c = 0; c < line.length; ++c) {
      line.characters[c] =
          static_cast<uint8_t>(below(3) == 0 ? GlyphKeyBase + below(GlyphCount) : 32 + below(95));
    }
  }
  CursorRow = 1;
  CursorColumn = 1;
  for (uint16_t row = 1; row <= PageLines; ++row) RepaintRow(0, row);
  CursorRow = 1;
  CursorColumn = 1;
  ShowCursor();
}

// The first fault in a run of `keys`, with the number of keys read before it shows.
struct Fault {
  size_t after_keys = 0;
  std::string what;
};

Fault RunChecked(const RandomSession& session, const std::vector<BiosKey>& keys) {
  ScreenCheck check;
  Fault fault;
  size_t waits = 0;
  EditorRunHooks hooks;
  hooks.check = &check;
  hooks.on_wait = [&] {
    if (waits == 0 && session.retrieved) {
      // The readout of line 1 column 1 stands already; the text goes in under it.
      LoadRetrievedText(session.seed);
    }
    if (fault.what.empty()) {
      fault.what = check.Check();
      fault.after_keys = waits;
      // Stop feeding keys once a fault shows.
      if (!fault.what.empty()) throw ProgramExit{kScriptEndedExitCode, false};
    }
    ++waits;
  };
  RunEditorWith(session.start, keys, hooks);
  return fault;
}

// Keys as key-script text, named where a name is short.
std::string ScriptText(const std::vector<BiosKey>& keys) {
  static const std::pair<uint8_t, const char*> kNames[] = {
      {0x01, "Esc"},  {0x0E, "Backspace"}, {0x1C, "Enter"}, {0x3B, "F1"},   {0x3C, "F2"},
      {0x3D, "F3"},   {0x3E, "F4"},        {0x47, "Home"},  {0x48, "Up"},   {0x49, "PgUp"},
      {0x4B, "Left"}, {0x4D, "Right"},     {0x4F, "End"},   {0x50, "Down"}, {0x51, "PgDn"},
      {0x52, "Ins"},  {0x53, "Del"}};
  std::string text;
  for (const BiosKey& key : keys) {
    if (key.character >= 32 && key.character <= 126) {
      text += key.character == '{' ? "{{" : std::string(1, static_cast<char>(key.character));
      continue;
    }
    const char* name = nullptr;
    for (const auto& [scan, key_name] : kNames) {
      const bool plain = key.character == 0 || (scan == 0x01 && key.character == 27) ||
                         (scan == 0x1C && key.character == 13);
      if (scan == key.scan && plain) name = key_name;
    }
    char raw[32];
    std::snprintf(raw, sizeof raw, "{scan=%02X char=%02X}", key.scan, key.character);
    text += name ? std::string("{") + name + "}" : std::string(raw);
  }
  return text;
}

// Drops runs of keys, longest first, while the run still fails.
std::vector<BiosKey> Shorten(const RandomSession& session, std::vector<BiosKey> keys) {
  int runs_left = 400;
  for (size_t chunk = keys.size() / 2; chunk >= 1 && runs_left > 0; chunk /= 2) {
    for (size_t start = 0; start + chunk <= keys.size() && runs_left > 0;) {
      std::vector<BiosKey> shorter(keys.begin(), keys.begin() + static_cast<long>(start));
      shorter.insert(shorter.end(), keys.begin() + static_cast<long>(start + chunk), keys.end());
      --runs_left;
      const Fault fault = RunChecked(session, shorter);
      if (!fault.what.empty()) {
        shorter.resize(fault.after_keys);
        keys = shorter;
      } else {
        start += chunk;
      }
    }
  }
  return keys;
}

size_t FromEnvironment(const char* name, size_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

TEST(RandomKeys, KeepTheInvariantsAndTheScreenAfterEveryKey) {
  ScratchDirectory scratch;
  const size_t key_count = FromEnvironment("KVOR_RANDOM_KEYS", 2500);
  const size_t seed_count = FromEnvironment("KVOR_RANDOM_SEEDS", 4);
  const uint32_t first_seed = static_cast<uint32_t>(FromEnvironment("KVOR_RANDOM_SEED", 1));
  size_t keys_run = 0;
  for (uint32_t seed = first_seed; seed < first_seed + seed_count; ++seed) {
    const RandomSession session = MakeSession(seed, key_count);
    const Fault fault = RunChecked(session, session.keys);
    keys_run += fault.what.empty() ? session.keys.size() : fault.after_keys;
    if (fault.what.empty()) continue;
    const std::vector<BiosKey> failing(session.keys.begin(),
                                       session.keys.begin() + static_cast<long>(fault.after_keys));
    const std::vector<BiosKey> shortest = Shorten(session, failing);
    const Fault shown = RunChecked(session, shortest);
    ADD_FAILURE() << "seed " << seed << " (" << session.start.adapter << ", "
                  << session.start.page_mode << "-row page"
                  << (session.retrieved ? ", retrieved text" : "") << "), fault after "
                  << fault.after_keys << " keys: " << fault.what << "shortened to "
                  << shortest.size() << " keys: " << ScriptText(shortest)
                  << "\nwhich shows: " << shown.what;
    break;
  }
  RecordProperty("keys", std::to_string(keys_run));
  std::printf("%zu random keys checked\n", keys_run);
}

}  // namespace
