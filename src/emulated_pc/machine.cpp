#include "emulated_pc/machine.h"

bool KeyBuffer::Push(BiosKey key) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

BiosKey KeyBuffer::Pop() {
  const BiosKey key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

// The first priority left to programs: built before, and destroyed after, the static objects
// of every other file, which are built at the default priority.
[[gnu::init_priority(101)]] Machine TheOneMachine;
