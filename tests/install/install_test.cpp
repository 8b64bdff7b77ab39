// `cmake --install` of the build into a temporary prefix: every file in its GNU folder and
// nothing else, the programs run from there (the installed kvor finds its module, the
// window, in the installed library folder, and prints to a PDF), also
// once the installation is moved, the man pages format without warnings, the desktop entry
// validates and names an installed icon. The build tree's kvor names the guide beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "host/png_image.h"
#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/launcher.h"

namespace {

namespace fs = std::filesystem;

// `man` formatting the page `page` as plain text `width` characters wide, in the C locale.
Launch Man(const std::vector<std::string>& options, const fs::path& page, int width) {
  Launch man({"man"});
  man.command.insert(man.command.end(), options.begin(), options.end());
  man.command.insert(man.command.end(), {"-l", page.string()});
  return man.Set("LC_ALL=C").Set("MANPAGER=cat").Set("MANWIDTH=" + std::to_string(width));
}

// The program `path` with `args`, which must find its modules by itself.
Launch KvorOwnModules(const fs::path& path, const std::string& args = "") {
  return Launch({path.string()}).Args(args).Unset("KVOR_MODULE_DIR");
}

const char* const kPrograms[] = {"kvor", "kvor-convert", "kvor-render", "kvor-glyph-sheet"};
const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};

// Every file the installation holds, relative to the prefix.
std::set<std::string> ExpectedFiles() {
  const std::string bin = KVOR_INSTALL_BINDIR, man = KVOR_INSTALL_MANDIR,
                    data = KVOR_INSTALL_DATADIR, doc = KVOR_INSTALL_DOCDIR,
                    modules = std::string(KVOR_INSTALL_LIBDIR) + "/kvor";
  std::set<std::string> files = {
      modules + "/libkvor_window_module.so",
      data + "/applications/kvor.desktop",
      data + "/mime/packages/kvor.xml",
      doc + "/README.md",
      doc + "/KVOR4.DOC",
      doc + "/LICENSE",
  };
  for (const char* program : kPrograms) {
    files.insert(bin + "/" + program);
    files.insert(man + "/man1/" + program + ".1");
  }
  for (const int size : kIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    files.insert(data + "/icons/hicolor/" + folder + "/apps/kvor.png");
  }
  for (const char* picture : {"a", "b", "c", "d"}) {
    files.insert(doc + "/docs/keyboard-" + picture + ".png");
  }
  return files;
}

// One installation for all the tests of the suite, made once.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ =
        new fs::path(fs::temp_directory_path() / ("kvor-install-test-" + std::to_string(getpid())));
    fs::remove_all(*prefix_);
    install_ = new ProgramRun(RunToEnd(
        Launch({KVOR_CMAKE, "--install", KVOR_BINARY_DIR, "--prefix", prefix_->string()})));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*prefix_);
    delete prefix_;
    delete install_;
  }
  void SetUp() override { ASSERT_EQ(install_->exit_status, 0) << install_->out << install_->err; }
  static fs::path Bin(const std::string& program) {
    return *prefix_ / KVOR_INSTALL_BINDIR / program;
  }

  static fs::path* prefix_;
  static ProgramRun* install_;
  ScratchDirectory scratch_;
};
fs::path* Installed::prefix_ = nullptr;
ProgramRun* Installed::install_ = nullptr;

TEST_F(Installed, EveryFileIsInItsPlaceAndNothingElseIsThere) {
  std::set<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(*prefix_)) {
    if (!entry.is_directory()) found.insert(fs::relative(entry.path(), *prefix_).string());
  }
  const std::set<std::string> expected = ExpectedFiles();
  for (const std::string& file : expected) EXPECT_TRUE(found.contains(file)) << "missing " << file;
  // The desktop's databases, made again by the installation, are the database tools' files.
  const std::string data = KVOR_INSTALL_DATADIR;
  for (const std::string database : {"/mime/mime.cache", "/applications/mimeinfo.cache"}) {
    EXPECT_TRUE(found.contains(data + database)) << "not made: " << database;
  }
  const auto databases = [&data](const std::string& file) {
    return (file.starts_with(data + "/mime/") && !file.starts_with(data + "/mime/packages/")) ||
           file == data + "/applications/mimeinfo.cache";
  };
  for (const std::string& file : found) {
    EXPECT_TRUE(expected.contains(file) || databases(file)) << "stray " << file;
  }

  for (const char* program : kPrograms) {
    const fs::perms perms = fs::status(Bin(program)).permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program << " is not executable";
  }
  for (const int size : kIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon =
        *prefix_ / KVOR_INSTALL_DATADIR / "icons/hicolor" / folder / "apps/kvor.png";
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    std::string error;
    ASSERT_TRUE(ReadPngRgb(icon.string(), width, height, pixels, error)) << error;
    EXPECT_EQ(width, size) << icon;
    EXPECT_EQ(height, size) << icon;
  }
}

TEST_F(Installed, TheGuideInPlainTextIsTheUserPartOfTheReadmeWithItsCharts) {
  const std::string text =
      ReadHostFile((*prefix_ / KVOR_INSTALL_DOCDIR / "KVOR4.DOC").string()).value_or("");
  EXPECT_TRUE(
      text.starts_with("================================\n"
                       "KVOR — a Cyrillic word processor\n"
                       "================================\n"))
      << text.substr(0, 200);
  EXPECT_NE(text.find("\nThe keyboard layouts\n====================\n"), std::string::npos);
  // The charts stand for the pictures, which plain text cannot show.
  EXPECT_NE(text.find("[Picture docs/keyboard-a.png: "), std::string::npos);
  EXPECT_NE(text.find("   Q W E R T Y U I O P { }        Щ Ш Е Я Т У Ц Ю О Р П Ъ\n"),
            std::string::npos);
  EXPECT_EQ(text.find("For developers"), std::string::npos) << "the notes for developers";
  for (const char* markup : {"</", "<nobr>", "&quot;", "@@", "```", "](", "\r"}) {
    EXPECT_EQ(text.find(markup), std::string::npos) << "markup left: " << markup;
  }
}

TEST_F(Installed, EveryProgramGivesItsHelpAndItsVersionInTheGnuForm) {
  for (const std::string program : kPrograms) {
    const ProgramRun help = RunToEnd(Launch({Bin(program).string(), "--help"}));
    EXPECT_EQ(help.exit_status, 0) << program << "\n" << help.err;
    EXPECT_TRUE(help.out.starts_with("Usage: " + program + " ")) << help.out;

    const ProgramRun version = RunToEnd(Launch({Bin(program).string(), "--version"}));
    EXPECT_EQ(version.exit_status, 0) << program << "\n" << version.err;
    EXPECT_EQ(version.out, program + " (KVOR) " KVOR_VERSION
                                     "\n"
                                     "Copyright (C) 2026 The KVOR developers.\n"
                                     "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                     "This is free software: you are free to change and "
                                     "redistribute it.\n"
                                     "There is NO WARRANTY, to the extent permitted by law.\n");
  }
}

TEST_F(Installed, TheManPagesFormatWithoutWarnings) {
  for (const std::string program : kPrograms) {
    const fs::path page = *prefix_ / KVOR_INSTALL_MANDIR / "man1" / (program + ".1");
    // The C locale, where a character that plain ASCII cannot show would be warned about.
    const ProgramRun man = RunToEnd(Man({"--warnings"}, page, 80));
    EXPECT_EQ(man.exit_status, 0) << page;
    EXPECT_EQ(man.err, "") << page;
    EXPECT_NE(man.out.find("NAME\n       " + program + " - "), std::string::npos) << man.out;
  }
}

// The installation moved as a whole to another folder: kvor --help names the guide where it
// is now, man kvor names the folders as seen from the program's, and the program still
// finds its modules.
TEST_F(Installed, AMovedInstallationNamesItsGuideWhereItIsNow) {
  const fs::path moved = prefix_->string() + "-moved";
  fs::remove_all(moved);
  fs::rename(*prefix_, moved);
  struct MovedBack {
    fs::path from, to;
    ~MovedBack() { fs::rename(from, to); }
  } moved_back{moved, *prefix_};
  const fs::path kvor = moved / "bin/kvor";

  const ProgramRun help = RunToEnd(KvorOwnModules(kvor, "--help"));
  EXPECT_EQ(help.exit_status, 0) << help.err;
  const std::string guide = (moved / "share/doc/kvor").string();
  EXPECT_TRUE(help.out.ends_with("The user guide is README.md in " + guide +
                                 ",\nand the same in plain text KVOR4.DOC there; man kvor has "
                                 "it in short.\n"))
      << help.out;
  EXPECT_TRUE(fs::exists(guide + "/README.md"));
  EXPECT_TRUE(fs::exists(guide + "/KVOR4.DOC"));

  const ProgramRun man = RunToEnd(Man({}, moved / "share/man/man1/kvor.1", 200));
  EXPECT_NE(man.out.find("\n       ../share/doc/kvor/README.md\n"), std::string::npos) << man.out;
  EXPECT_NE(man.out.find("KVOR4.DOC"), std::string::npos) << man.out;
  EXPECT_NE(man.out.find("\n       ../lib/kvor/\n"), std::string::npos) << man.out;
  // No folder of the old place, nor of the default prefix.
  for (const std::string& absolute : {prefix_->string(), std::string("/usr/local")}) {
    EXPECT_EQ(man.out.find(absolute), std::string::npos) << absolute << "\n" << man.out;
  }

  std::ofstream("keys.txt") << "any{F9}{Esc}q";
  const ProgramRun run =
      RunToEnd(KvorOwnModules(kvor, "--headless --keys=keys.txt --printer=chart.pdf"));
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(ReadHostFile("chart.pdf").value_or("").starts_with("%PDF-")) << run.err;
}

// The build tree's kvor names the guide that the build put beside it, whatever prefix an
// installation was given.
TEST(BuildTree, TheProgramNamesTheGuideBesideIt) {
  const fs::path program_dir = fs::canonical(fs::path(KVOR_BINARY_DIR) / "src/main");
  const ProgramRun help = RunToEnd(Launch({(program_dir / "kvor").string(), "--help"}));
  EXPECT_EQ(help.exit_status, 0) << help.err;
  EXPECT_NE(help.out.find("The user guide is README.md in " + program_dir.string() + ",\n"),
            std::string::npos)
      << help.out;
  EXPECT_EQ(ReadHostFile((program_dir / "README.md").string()),
            ReadHostFile(KVOR_SOURCE_DIR "/README.md"));
  EXPECT_TRUE(fs::exists(program_dir / "KVOR4.DOC"));
  EXPECT_TRUE(fs::exists(program_dir / "docs/keyboard-a.png"));
}

TEST_F(Installed, TheDesktopEntryValidatesAndStartsTheProgramInItsFolder) {
  const fs::path entry = *prefix_ / KVOR_INSTALL_DATADIR / "applications/kvor.desktop";
  const ProgramRun validate = RunToEnd(Launch({"desktop-file-validate", entry.string()}));
  EXPECT_EQ(validate.exit_status, 0) << validate.out << validate.err;
  EXPECT_EQ(validate.out + validate.err, "");
  const std::string text = ReadHostFile(entry.string()).value_or("");
  EXPECT_NE(text.find("\nExec=kvor --desktop %f\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nMimeType=application/x-kvor-text;text/plain;\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nIcon=kvor\n"), std::string::npos) << text;
}

// The file manager, as a desktop resolves types and programs (GIO, which GNOME's and most
// desktops' file managers use, and xdg-open on such a desktop), in a home folder of the
// test's own and with the installation's data folder among the system's: a KVOR text
// without a suffix is of the installed type by its first line, and opening it starts the
// installed desktop entry's program on it; a KVOR text named *.txt is text/plain, as its
// name says first, and KVOR is among the programs offered for that ("Open With"). The
// entry's `kvor` is a stand-in on PATH that runs the installed program headless, with a
// key script that answers the start-up questions and copies the text it was opened with.
TEST_F(Installed, TheFileManagerTypesKvorTextsByTheirFirstLineAndOpensThemInKvor) {
  for (const char* tool : {"gio", "xdg-open"}) {
    ASSERT_TRUE(OnPath(tool)) << tool << " is needed (libglib2.0-bin, xdg-utils)";
  }
  const fs::path here = fs::current_path();
  const fs::path share = *prefix_ / KVOR_INSTALL_DATADIR;
  fs::create_directories("home/.config");
  fs::create_directories("home/.local/share");
  WriteHostFile("LETTER", "cyrillic\r\n*\"\r\n");  // да
  WriteHostFile("OLD", "KVOR3\n$\n");              // б, of the earlier release
  WriteHostFile("letter.txt", "cyrillic\r\n*\"\r\n");
  WriteHostFile("notes", "cyrillic script\n");
  WriteHostFile("keys", "ann{copy=" + (here / "copied").string() + "}{Esc}q");
  WriteHostFile("bin/kvor", "#!/bin/sh\nexec " + Bin("kvor").string() +
                                " --headless --keys=" + (here / "keys").string() + " \"$@\" >" +
                                (here / "run.txt").string() + " 2>&1\n");
  fs::permissions("bin/kvor", fs::perms::owner_all);
  const auto desktop = [&](Launch launch) {
    return launch.Set("HOME=" + (here / "home").string())
        .Set("XDG_CONFIG_HOME=" + (here / "home/.config").string())
        .Set("XDG_DATA_HOME=" + (here / "home/.local/share").string())
        .Set("XDG_DATA_DIRS=" + share.string() + ":/usr/share")
        .Set("PATH=" + (here / "bin").string() + ":" + std::getenv("PATH"))
        .Unset("XDG_CURRENT_DESKTOP")
        .Unset("DBUS_SESSION_BUS_ADDRESS");
  };
  const auto type_of = [&](const std::string& file) {
    const ProgramRun info =
        RunToEnd(desktop(Launch({"gio", "info", "-a", "standard::content-type", file})));
    const size_t at = info.out.find("standard::content-type: ");
    return at == std::string::npos ? info.out + info.err
                                   : info.out.substr(at + 24, info.out.find('\n', at) - at - 24);
  };
  EXPECT_EQ(type_of("LETTER"), "application/x-kvor-text");
  EXPECT_EQ(type_of("OLD"), "application/x-kvor-text");
  EXPECT_EQ(type_of("letter.txt"), "text/plain");
  EXPECT_EQ(type_of("notes"), "text/plain") << "a first line that only begins so";

  const ProgramRun kvor_type =
      RunToEnd(desktop(Launch({"gio", "mime", "application/x-kvor-text"})));
  EXPECT_NE(kvor_type.out.find("Default application for \u201Capplication/x-kvor-text\u201D: "
                               "kvor.desktop\n"),
            std::string::npos)
      << kvor_type.out << kvor_type.err;
  const ProgramRun plain = RunToEnd(desktop(Launch({"gio", "mime", "text/plain"})));
  EXPECT_NE(plain.out.find("Registered applications:\n\tkvor.desktop\n"), std::string::npos)
      << plain.out << plain.err;
  const ProgramRun named = RunToEnd(desktop(Launch({"xdg-mime", "query", "filetype", "LETTER"}))
                                        .Set("XDG_CURRENT_DESKTOP=GNOME"));
  EXPECT_EQ(named.out, "application/x-kvor-text\n") << named.err;

  // Opened as a double click opens it, as xdg-open does on such a desktop, and with Open
  // With: each time the installed program shows the text of the file it was given.
  const struct {
    const char* how;
    Launch open;
    std::string text;
  } opens[] = {
      {"gio open", Launch({"gio", "open", "LETTER"}), "да\n"},
      {"xdg-open", Launch({"xdg-open", "OLD"}).Set("XDG_CURRENT_DESKTOP=GNOME"), "б\n"},
      {"Open With",
       Launch({"gio", "launch", (share / "applications/kvor.desktop").string(), "letter.txt"}),
       "да\n"},
  };
  for (const auto& open : opens) {
    fs::remove("copied");
    const ProgramRun opened = RunToEnd(desktop(open.open));
    EXPECT_EQ(opened.exit_status, 0) << open.how << ": " << opened.out << opened.err;
    // The launcher returns once the program is started.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists("copied") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ReadHostFile("copied"), open.text)
        << open.how << ": " << ReadHostFile("run.txt").value_or("(the program did not start)");
  }
}

TEST_F(Installed, TheInstalledProgramRunsAndLoadsItsModulesFromTheLibraryFolder) {
  // No module folder named from outside: the program finds its own.
  const fs::path kvor = Bin("kvor");
  // The keyboard chart (F9) rendered as PDF, and a screenshot: the program's own, with the
  // host's libraries.
  std::ofstream("keys.txt") << "any{F9}{Esc}q";
  const ProgramRun headless = RunToEnd(
      KvorOwnModules(kvor, "--headless --keys=keys.txt --screenshot=end.png --printer=chart.pdf"));
  EXPECT_EQ(headless.exit_status, 0) << headless.err;
  EXPECT_EQ(ReadHostFile("kvor.cfg"), "\r\nA\r\n16\r\n");
  EXPECT_TRUE(fs::exists("end.png"));
  EXPECT_TRUE(ReadHostFile("chart.pdf").value_or("").starts_with("%PDF-")) << headless.err;

  // Without a display the window module itself refuses, which it can only do once loaded.
  const ProgramRun window =
      RunToEnd(KvorOwnModules(kvor).Unset("DISPLAY").Unset("WAYLAND_DISPLAY"));
  EXPECT_EQ(window.exit_status, 69);
  EXPECT_NE(window.err.find("cannot open a window: no display"), std::string::npos) << window.err;
}

}  // namespace
