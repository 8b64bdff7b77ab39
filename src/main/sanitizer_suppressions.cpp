// Built into the program only by the sanitizer build. The leak checker reads these at the
// end of the run: libraries that the run-time modules bring in keep memory for the life of
// the process by design (libdbus, which SDL opens on X11; fontconfig's configuration and the
// font patterns that cairo's toy font API caches for the printer renderer).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}
