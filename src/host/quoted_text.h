// Texts quoted for messages (quoted_text.cpp): what a user typed or a file held, shown so
// that every byte of it can be told.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` in double quotes for a message, cut after `max_chars` bytes (with "..." after
// it), with control bytes, non-ASCII bytes, quotes and backslashes escaped (\x01, \").
std::string QuotedForMessage(std::string_view text, size_t max_chars = 20);
