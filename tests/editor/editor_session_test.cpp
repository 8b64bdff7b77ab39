// Sessions of keys against the text, cursor, page, signals and screen they must leave. The
// screen is checked against the buffer after every key, so a repaint fault shows where it
// happens.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/editor_fixture.h"

namespace {

// Replays scripts of keys through the whole editor and compares the state they leave with what
// each case expects. A row of the three tables is one SessionCase: RunSession turns its script
// into keys, runs the editor with a hook that checks the screen at each wait for a key, then reads
// the outcome from the editor's globals. Small builders make the long scripts and expected texts,
// and shared opening scripts bring the cursor to a known line and row first. The tests after the
// tables cover the E and Q answers of the quit dialogue, whose outcome is a file, and the layout
// of a number.
std::string Repeat(std::string_view keys, int count) {
  std::string script;
  for (int i = 0; i < count; ++i) script += keys;
  return script;
}

// Expected text: lines "1" to "count".
std::vector<std::string> Numbers(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(std::to_string(i));
  return lines;
}

// `line` counts from 1, as CurrentLine does, and must lie between 1 and the number of lines: 0 or
// a larger number would erase outside the vector. Without(Numbers(25), 5) gives 24 lines, "1" to
// "4" and then "6" to "25". The list is taken by value, so the caller's stays whole.
std::vector<std::string> Without(std::vector<std::string> lines, size_t line) {
  lines.erase(lines.begin() + static_cast<long>(line - 1));
  return lines;
}

struct SessionCase {
  const char* name;
  std::string keys = "";
  // An empty vector and {""} differ: {""} demands a text of exactly one empty line, while the
  // empty vector skips the comparison of the text.
  std::vector<std::string> text = {};  // lines 1 to LineCount; empty: only line_count is checked
  int line_count = -1;                 // -1: the size of `text`
  int line = 1;                        // CurrentLine
  int row = 1;                         // CursorRow
  // The column the next character goes to, one past the text after plain typing: "ab" leaves 3. It
  // stops at 49, the length of a full line, so 48 and 49 typed characters both leave 49.
  int column = 1;                      // CursorColumn
  bool insert = false;
  std::vector<int> signals = {};
  EditorStart start = {};
  bool quit = false;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a parameter; without it
// a failing case would show as raw bytes instead of its name.
void PrintTo(const SessionCase& c, std::ostream* out) {
  *out << c.name;
}

// The end of the session, and after every key the screen against the buffer.
void RunSession(const SessionCase& c) {
  // Declared first and so destroyed last: the directory outlives the run and all checks below.
  ScratchDirectory scratch;
  ScreenCheck check;
  std::string fault;
  size_t keys_read = 0;
  EditorRunHooks hooks;
  hooks.check = &check;
  // Runs before a key is read, so it sees what the keys before it have drawn. With "abc", damage
  // done by b is found at the third wait, before c, and reported as "after 2 keys"; "after 0 keys"
  // means the opening screen. Only the first fault is kept, since later ones may just be its
  // remains. The lambda holds references to locals, which must live until the run ends.
  hooks.on_wait = [&] {
    if (fault.empty()) {
      fault = check.Check();
      if (!fault.empty()) fault = "after " + std::to_string(keys_read) + " keys: " + fault;
    }
    ++keys_read;
  };
  // The state is read from globals after the run, so nothing that starts or drives the editor
  // again may come between this call and the checks.
  const EditorRun run = RunEditorWith(c.start, Keys(c.keys), hooks);
  // EXPECT and not ASSERT here and below: one run then reports the screen fault together with
  // every wrong value, which tells a cursor error from a drawing error.
  EXPECT_EQ(fault, "");
  if (!c.text.empty()) {
    EXPECT_EQ(TextLines(), c.text);
  }
  // An explicit count wins over the size of `text`. A case that gives neither would expect 0
  // lines, although even an empty session has one, so each case must set one of them.
  EXPECT_EQ(Editor.LineCount, c.line_count >= 0 ? c.line_count : static_cast<int>(c.text.size()));
  EXPECT_EQ(Editor.CurrentLine, c.line) << "line";
  EXPECT_EQ(CursorRow, c.row) << "row";
  EXPECT_EQ(CursorColumn, c.column) << "column";
  EXPECT_EQ(Editor.InsertMode, c.insert) << "insert mode";
  EXPECT_EQ(run.signals, c.signals) << "signals";
  EXPECT_EQ(run.quit, c.quit) << "quit";
}

// Empty because RunSession sets up everything itself; the class only ties the tables to the one
// TEST_P body, which then runs once for each row.
class EditorSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(EditorSession, LeavesTextCursorSignalsAndScreen) {
  RunSession(GetParam());
}

// A full line whose last character differs from the rest, so the text shows which one was removed.
// Backspace with the cursor in column 49 takes the 48th character and not the z, leaving 47 a's
// and the z with the cursor in column 48.
const std::string k49 = Repeat("a", 48) + "z";
// One character short of full. With the cursor taken to column 10, the first inserted character
// makes 9 + 1 + 39 = 49 and moves the cursor to 11; the second finds the line full and is refused
// with signal 1. Inserted at column 49 instead, the character is appended and the cursor stays
// there.
const std::string k48 = Repeat("a", 48);

// Typing, the dispatch and the quit dialogue.
INSTANTIATE_TEST_SUITE_P(
    Typing, EditorSession,
    ::testing::Values(
        SessionCase{.name = "entry_one_empty_line", .keys = "", .text = {""}},
        SessionCase{
            .name = "overwrite_on_an_empty_line_appends", .keys = "a", .text = {"a"}, .column = 2},
        SessionCase{.name = "overwrite_replaces_at_the_cursor",
                    .keys = "abcd{Home}{Right}XY",
                    .text = {"aXYd"},
                    .column = 4},
        SessionCase{.name = "overwrite_52_keys_keep_49_the_last_replacing_49",
                    .keys = Repeat("a", 48) + "xyz",
                    .text = {Repeat("a", 48) + "z"},
                    .column = 49},
        SessionCase{.name = "insert_at_10_of_48_fills_then_refuses",
                    .keys = k48 + "{Home}" + Repeat("{Right}", 9) + "{Ins}XY",
                    .text = {Repeat("a", 9) + "X" + Repeat("a", 39)},
                    .column = 11,
                    .insert = true,
                    .signals = {1}},
        SessionCase{.name = "insert_at_49_of_48_appends_and_stays",
                    .keys = k48 + "{Ins}X",
                    .text = {k48 + "X"},
                    .column = 49,
                    .insert = true},
        SessionCase{.name = "insert_in_the_middle_moves_the_rest_right",
                    .keys = "abc{Home}{Right}{Ins}XY",
                    .text = {"aXYbc"},
                    .column = 4,
                    .insert = true},
        SessionCase{.name = "the_cursor_passing_over_descenders_leaves_their_dots",
                    .keys = "_,qdw{Home}{Right}{Right}{Right}{Right}{Left}{End}{Up}",
                    .text = {"_,qdw"},
                    .column = 5},
        SessionCase{.name = "keypad_digits_type_with_num_lock_and_move_without",
                    .keys = "abc{scan=47 char=00}{Num9}{Num0}{scan=4F char=00}{NumDot}",
                    .text = {"90."},
                    .column = 4},
        SessionCase{.name = "unbound_keys_and_the_print_keys_leave_the_text",
                    .keys = "ab{Tab}{F5}{F10}{F6}{F9}{Shift+F1}{Alt+x}",
                    .text = {"ab"},
                    .column = 3},
        SessionCase{.name = "the_scan_code_dispatches_ctrl_backspace_and_ctrl_enter",
                    .keys = "abc{Ctrl+Backspace}{Ctrl+Enter}d",
                    .text = {"ab", "d"},
                    .line = 2,
                    .row = 2,
                    .column = 2},
        SessionCase{.name = "esc_r_returns_with_all_as_it_was",
                    .keys = "{Ins}abc{Left}{Esc}xr",
                    .text = {"abc"},
                    .column = 3,
                    .insert = true,
                    .signals = {6}},
        SessionCase{.name = "esc_takes_no_function_key_as_an_answer",
                    // PgDn's scan code 51h reads as Q, F8's 42h as B, Shift+F10's 5Dh as ].
                    .keys = "abc{Esc}{PgDn}{F8}{Shift+F10}{Up}R",
                    .text = {"abc"},
                    .column = 4,
                    .signals = {6}},
        SessionCase{.name = "esc_lower_case_q_quits",
                    .keys = "ab{Enter}c{Esc}q",
                    .text = {"ab", "c"},
                    .line = 2,
                    .row = 2,
                    .column = 2,
                    .signals = {6},
                    .quit = true},
        SessionCase{
            .name = "readout_at_column_12_of_line_300",
            .keys = NumberedLines(299) + "{Enter}abcdefghijklmn{Home}" + Repeat("{Right}", 11),
            .line_count = 300,
            .line = 300,
            .row = 16,
            .column = 12}));

// Backspace, Del, F1, F2, F3, Enter, F4.
INSTANTIATE_TEST_SUITE_P(
    LineEditing, EditorSession,
    ::testing::Values(
        SessionCase{.name = "backspace_at_column_1_joins_nothing",
                    .keys = "ab{Enter}cd{Home}{Backspace}",
                    .text = {"ab", "cd"},
                    .line = 2,
                    .row = 2},
        SessionCase{.name = "backspace_at_49_of_49_removes_48",
                    .keys = k49 + "{Backspace}",
                    .text = {Repeat("a", 47) + "z"},
                    .column = 48},
        SessionCase{.name = "backspace_in_the_middle",
                    .keys = "abcd{Left}{Left}{Backspace}",
                    .text = {"acd"},
                    .column = 2},
        SessionCase{.name = "del_on_the_last_character_stays_in_its_column",
                    .keys = "abc{End}{Del}",
                    .text = {"ab"},
                    .column = 3},
        SessionCase{.name = "del_past_the_end_does_nothing",
                    .keys = "abc{Del}{Home}{Del}{Del}",
                    .text = {"c"},
                    .column = 1},
        SessionCase{.name = "f1_clears_the_line_and_keeps_it",
                    .keys = "ab{Enter}cd{Enter}ef{Up}{F1}",
                    .text = {"ab", "", "ef"},
                    .line = 2,
                    .row = 2},
        SessionCase{.name = "f2_on_the_only_line_empties_it", .keys = "abc{F2}", .text = {""}},
        SessionCase{.name = "f2_in_the_page_pulls_up_the_line_below_the_page",
                    .keys = NumberedLines(25) + "{PgUp}{PgUp}{Down}{Down}{Down}{Down}{F2}",
                    .text = Without(Numbers(25), 5),
                    .line = 5,
                    .row = 5},
        SessionCase{.name = "f2_on_the_bottom_row_not_the_last_line",
                    .keys = NumberedLines(20) + "{PgUp}{PgUp}{PgDn}{F2}",
                    .text = Without(Numbers(20), 16),
                    .line = 16,
                    .row = 16},
        SessionCase{.name = "f2_on_the_last_line_goes_to_the_line_above",
                    .keys = "a{Enter}bc{F2}",
                    .text = {"a"}},
        SessionCase{.name = "f2_on_the_last_line_on_row_1_scrolls_down_one_line",
                    .keys = NumberedLines(17) + "{PgUp}{PgUp}{PgDn}{PgDn}{F2}",
                    .text = Numbers(16),
                    .line = 16},
        SessionCase{.name = "f3_on_line_1_moves_the_text_down",
                    .keys = "a{Enter}b{Up}{F3}",
                    .text = {"", "a", "b"}},
        SessionCase{.name = "f3_on_the_bottom_row_moves_the_line_below_the_page",
                    .keys = NumberedLines(20) + "{F3}",
                    .text =
                        [] {
                          std::vector<std::string> lines = Numbers(19);
                          lines.push_back("");
                          lines.push_back("20");
                          return lines;
                        }(),
                    .line = 20,
                    .row = 16},
        SessionCase{.name = "enter_in_the_middle_of_a_line_splits_nothing",
                    .keys = "abcd{Left}{Left}{Enter}",
                    .text = {"abcd", ""},
                    .line = 2,
                    .row = 2},
        SessionCase{.name = "enter_above_other_lines_opens_one",
                    .keys = "a{Enter}b{Enter}c{Up}{Up}{Enter}x",
                    .text = {"a", "x", "b", "c"},
                    .line = 2,
                    .row = 2,
                    .column = 2},
        SessionCase{.name = "enter_on_the_bottom_row_scrolls_up",
                    .keys = NumberedLines(16) + "{Enter}",
                    .text =
                        [] {
                          std::vector<std::string> lines = Numbers(16);
                          lines.push_back("");
                          return lines;
                        }(),
                    .line = 17,
                    .row = 16},
        SessionCase{.name = "enter_on_the_bottom_row_in_the_text_scrolls_up",
                    .keys = NumberedLines(20) + "{PgUp}{PgUp}{PgDn}{Enter}",
                    .line_count = 21,
                    .line = 17,
                    .row = 16},
        SessionCase{.name = "at_300_lines_enter_and_f3_refuse_and_f2_makes_room",
                    .keys = NumberedLines(300) + "{Enter}{F3}x{F1}y{F2}{Enter}",
                    .line_count = 300,
                    .line = 300,
                    .row = 16,
                    .signals = {11, 11}},
        SessionCase{.name = "f2_in_a_text_of_300_lines_empties_the_last_slot",
                    .keys = NumberedLines(300) + "{PgUp}{PgUp}{F2}{F3}",
                    .line_count = 300,
                    .line = 269,
                    .row = 1},
        SessionCase{.name = "f4_n_keeps_the_text",
                    .keys = "abc{F4}{Shift+F6}x{F1}n",
                    .text = {"abc"},
                    .column = 4,
                    .signals = {0}},
        SessionCase{.name = "f4_y_clears_and_keeps_insert_mode",
                    .keys = "ab{Ins}c{Enter}d{F4}Y",
                    .text = {""},
                    .insert = true,
                    .signals = {0}},
        SessionCase{.name = "f4_y_on_a_later_page_blanks_it",
                    .keys = NumberedLines(40) + "{Up}{Up}{F4}y",
                    .text = {""},
                    .signals = {0}}));

// Left, Right, Home, End, Up, Down, PgUp, PgDn, Ins.
const std::string k40 = NumberedLines(40);
const std::string kLine5Row5 = k40 + "{PgUp}{PgUp}{PgUp}{Down}{Down}{Down}{Down}";
const std::string kLine10Row1 = k40 + "{PgUp}{PgUp}{PgUp}{PgDn}{PgDn}" + Repeat("{Up}", 7);
// Gives a page of 32 rows; the cases without it expect 16.
const EditorStart kLongPage{.page_mode = 32};

INSTANTIATE_TEST_SUITE_P(
    Movement, EditorSession,
    ::testing::Values(
        SessionCase{.name = "end_goes_to_the_last_character_and_right_stops_there",
                    .keys = "abcdefghij{Home}{End}{Right}X",
                    .text = {"abcdefghiX"},
                    .column = 11},
        SessionCase{.name = "end_on_an_empty_line",
                    .keys = "a{Enter}{Up}{Down}{End}",
                    .text = {"a", ""},
                    .line = 2,
                    .row = 2},
        SessionCase{.name = "left_stops_at_column_1_and_right_on_an_empty_line",
                    .keys = "ab{Left}{Left}{Left}{Enter}{Right}",
                    .text = {"ab", ""},
                    .line = 2,
                    .row = 2},
        SessionCase{.name = "up_and_down_land_in_column_1",
                    .keys = "abc{Enter}de{Up}{End}{Down}",
                    .text = {"abc", "de"},
                    .line = 2,
                    .row = 2},
        SessionCase{.name = "down_on_the_last_line_does_nothing",
                    .keys = "ab{Down}",
                    .text = {"ab"},
                    .column = 3},
        SessionCase{
            .name = "up_on_line_1_does_nothing", .keys = "ab{Up}", .text = {"ab"}, .column = 3},
        SessionCase{.name = "up_on_row_1_of_line_2_scrolls_down",
                    .keys = NumberedLines(17) + "{PgUp}{Up}",
                    .text = Numbers(17)},
        SessionCase{.name = "down_on_the_bottom_row_scrolls_up",
                    .keys = k40 + "{PgUp}{PgUp}{PgUp}{PgDn}{Down}",
                    .line_count = 40,
                    .line = 17,
                    .row = 16},
        SessionCase{.name = "pgdn_from_row_5_of_line_5_to_the_bottom_row",
                    .keys = kLine5Row5 + "{PgDn}",
                    .line_count = 40,
                    .line = 16,
                    .row = 16},
        SessionCase{.name = "pgdn_from_the_bottom_row_shows_17_to_32",
                    .keys = kLine5Row5 + "{PgDn}{PgDn}",
                    .line_count = 40,
                    .line = 17},
        SessionCase{.name = "pgdn_from_row_1_of_17_to_line_32",
                    .keys = kLine5Row5 + "{PgDn}{PgDn}{PgDn}",
                    .line_count = 40,
                    .line = 32,
                    .row = 16},
        SessionCase{.name = "pgdn_shows_33_to_48_past_the_end",
                    .keys = kLine5Row5 + "{PgDn}{PgDn}{PgDn}{PgDn}",
                    .line_count = 40,
                    .line = 33},
        SessionCase{.name = "pgdn_where_the_text_ends_on_the_page_goes_to_the_last_line",
                    .keys = kLine5Row5 + "{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}",
                    .line_count = 40,
                    .line = 40,
                    .row = 8},
        SessionCase{.name = "pgdn_on_3_lines_from_row_1",
                    .keys = NumberedLines(3) + "{PgUp}{PgDn}",
                    .text = Numbers(3),
                    .line = 3,
                    .row = 3},
        SessionCase{.name = "pgup_from_row_1_of_line_10_shows_1_to_16",
                    .keys = kLine10Row1 + "{PgUp}",
                    .line_count = 40},
        SessionCase{.name = "pgup_from_row_1_of_line_17_shows_1_to_16",
                    .keys = k40 + "{PgUp}{PgUp}{PgUp}{PgDn}{PgDn}{PgUp}",
                    .line_count = 40},
        SessionCase{.name = "pgup_from_row_1_of_line_33_shows_17_to_32",
                    .keys = kLine5Row5 + "{PgDn}{PgDn}{PgDn}{PgDn}{PgUp}",
                    .line_count = 40,
                    .line = 17},
        SessionCase{.name = "pgup_goes_to_the_top_row_first",
                    .keys = k40 + "{Up}{Up}{PgUp}",
                    .line_count = 40,
                    .line = 25},
        SessionCase{.name = "ins_on_a_full_line_is_refused",
                    .keys = k49 + "{Ins}",
                    .text = {k49},
                    .column = 49,
                    .signals = {1}},
        SessionCase{.name = "ins_in_insert_mode_always_returns_to_overwrite",
                    .keys = "{Ins}" + k49 + "{Ins}",
                    .text = {k49},
                    .column = 49},
        SessionCase{.name = "long_page_pgdn_from_row_5_to_line_32",
                    .keys = kLine5Row5 + "{PgDn}",
                    .line_count = 40,
                    .line = 32,
                    .row = 32,
                    .start = kLongPage},
        SessionCase{.name = "long_page_pgdn_shows_33_to_64",
                    .keys = kLine5Row5 + "{PgDn}{PgDn}",
                    .line_count = 40,
                    .line = 33,
                    .start = kLongPage},
        SessionCase{.name = "long_page_pgdn_on_row_1_goes_to_the_last_line",
                    .keys = kLine5Row5 + "{PgDn}{PgDn}{PgDn}",
                    .line_count = 40,
                    .line = 40,
                    .row = 8,
                    .start = kLongPage},
        SessionCase{.name = "long_page_pgup_from_row_1_of_line_33_shows_1_to_32",
                    .keys = kLine5Row5 + "{PgDn}{PgDn}{PgUp}",
                    .line_count = 40,
                    .start = kLongPage},
        SessionCase{.name = "long_page_enter_on_the_bottom_row_scrolls",
                    .keys = NumberedLines(33),
                    .text = Numbers(33),
                    .line = 33,
                    .row = 32,
                    .column = 3,
                    .start = kLongPage}));

// E erases the configuration file, and ends the program normally without one.
TEST(QuitDialogue, EErasesTheConfigurationFileIfThereIsOne) {
  // Both turns expect the same end, so a missing file must not keep E from quitting.
  for (const bool file_there : {true, false}) {
    ScratchDirectory scratch;
    EditorRunHooks hooks;
    // The file has to go after start-up and before E is read, hence at the waits. The hook runs at
    // each of them, which does no harm: remove returns false for a file that is already gone and
    // does not throw.
    if (!file_there) hooks.on_wait = [] { std::filesystem::remove("kvor.cfg"); };
    const EditorRun run = RunEditorWith({}, Keys("ab{Esc}e"), hooks);
    EXPECT_TRUE(run.quit) << file_there;
    EXPECT_FALSE(std::filesystem::exists("kvor.cfg")) << file_there;
  }
}

// The counterpart of the test above: it shows that a run has a configuration file and leaves it
// there, so its absence after E is the work of E.
TEST(QuitDialogue, QKeepsTheConfigurationFile) {
  ScratchDirectory scratch;
  EXPECT_TRUE(RunEditorWith({}, Keys("{Esc}Q")).quit);
  EXPECT_TRUE(std::filesystem::exists("kvor.cfg"));
}

TEST(NumberText3, RightAlignsInThreeCharacters) {
  // Three is the least width and not a limit: shorter numbers are padded with blanks on the left,
  // while 1000 comes out whole in four characters.
  const std::pair<uint16_t, const char*> cases[] = {
      {1, "  1"}, {12, " 12"}, {300, "300"}, {1000, "1000"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(NumberText3(n), text) << n;
}

}  // namespace
