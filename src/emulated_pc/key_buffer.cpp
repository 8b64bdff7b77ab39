/*
 * Keeps the keys in a ring whose indexes wrap at kCapacity.
 */
#include "emulated_pc/key_buffer.h"

bool KeyBuffer::Push(BiosKey key) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

// Needs a non-empty buffer: the count drops unchecked.
BiosKey KeyBuffer::Pop() {
  const BiosKey key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}
