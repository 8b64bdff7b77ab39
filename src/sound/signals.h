// Tone signals on the PC speaker: twelve short runs of 100 ms notes.
#pragma once

#include <cstdint>
#include <span>

// Frequencies in Hz of one chromatic octave from middle C, indexed 1 to 13 (entry 0 unused):
// entry k is 440 × 2^((k − 10) / 12) rounded to the nearest hertz.
extern const uint16_t ToneTable[14];

// How long each note of a signal sounds, with no pause between notes.
inline constexpr uint16_t NoteLengthMs = 100;

// The signals, 0 to SignalCount - 1.
inline constexpr uint8_t SignalCount = 12;

// The note indexes (into ToneTable) of signal `n`, in the order played; none for an n of no
// signal.
std::span<const uint8_t> SignalNotes(uint8_t n);

// Plays signal `n` (0 to 11) note after note and returns when the last note has ended;
// any other n plays nothing and returns at once.
void Signal(uint8_t n);
