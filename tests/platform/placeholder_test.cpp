/*
 * A single test that succeeds whenever the test program builds and runs.
 */
#include <gtest/gtest.h>

TEST(Build, Works) { SUCCEED(); }
