// Built into the program only by the sanitizer build. The leak checker reads these at the
// end of the run: a library that the window module brings in keeps memory for the life of
// the process by design (libdbus, which SDL opens on X11).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
