// Whether the test program is built with AddressSanitizer, as GCC and clang each tell it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KVOR_TESTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVOR_TESTS_SANITIZED 1
#endif
#endif

// True in the sanitizer build, whose programs reserve more address space than any limit a
// test could set, and carry the sanitizers' run-times.
#if defined(KVOR_TESTS_SANITIZED)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
