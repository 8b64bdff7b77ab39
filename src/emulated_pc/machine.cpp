#include "emulated_pc/machine.h"

// The first priority left to programs: built before, and destroyed after, the static objects
// of every other file, which are built at the default priority.
[[gnu::init_priority(101)]] Machine TheOneMachine;
