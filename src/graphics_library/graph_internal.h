// What the rest of the platform knows of the graphics library (graph.cpp) beyond graph.h:
// the adapters that --adapter names, and the library's start state.
#pragma once

#include <cstdint>
#include <span>

// An adapter that --adapter names, with the driver number DetectGraph then reports
// (negative for none).
struct AdapterName {
  const char* name;
  int16_t driver;
};
// Every one, in the order --help lists them.
std::span<const AdapterName> AdapterNames();

// Sets the graphics library to its state before the first InitGraph (nothing registered).
void ResetGraphics();

// For tests: registration of `module` (a driver or font) fails from now on, across machine
// starts, until this is called again; null refuses none.
void RefuseGraphicsRegistration(const void* module);
