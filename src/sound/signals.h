// Tone signals on the PC speaker: twelve short runs of 100 ms notes.
#pragma once

#include <cstdint>

// Frequencies in Hz of one chromatic octave from middle C, indexed 1 to 13 (entry 0 unused):
// entry k is 440 × 2^((k − 10) / 12) rounded to the nearest hertz.
extern const uint16_t ToneTable[14];

// Plays signal `n` (0 to 11) note after note and returns when the last note has ended;
// any other n plays nothing and returns at once.
void Signal(uint8_t n);
