// The BIOS keyboard buffer (key_buffer.cpp), which the frontends fill and the key read empties.
#pragma once

#include "emulated_pc/bios_keyboard.h"

// The BIOS keyboard buffer: 15 keys, oldest first.
class KeyBuffer {
 public:
  static constexpr int kCapacity = 15;
  // False, and the key is dropped, when the buffer is full.
  bool Push(BiosKey key);
  bool Empty() const { return count_ == 0; }
  int Size() const { return count_; }
  BiosKey Pop();
  void Clear() { head_ = count_ = 0; }

 private:
  BiosKey keys_[kCapacity];
  int head_ = 0;
  int count_ = 0;
};
