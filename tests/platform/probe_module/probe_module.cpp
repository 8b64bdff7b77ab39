// A module for the loader's tests: one entry point that answers 42.
extern "C" __attribute__((visibility("default"))) int KvorProbeAnswer() {
  return 42;
}
