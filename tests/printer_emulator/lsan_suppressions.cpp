// The leak checker of the sanitizer build reads these suppressions at the end of the
// test program: fontconfig keeps its configuration, and the patterns of the font that
// cairo's toy font API looks up and caches, for the life of the process.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
