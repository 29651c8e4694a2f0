// Helpers shared by the engine's own files; not part of its interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

// The comma-separated items of a text: maximal runs of non-comma characters,
// empty runs skipped, a run of blanks kept.
std::vector<std::string> split_items(const std::string& text);

// A decimal number read as the loader reads numbers: leading white space,
// an optional sign, digits up to the first other character; 0 without digits.
// Saturates far beyond every field width instead of wrapping.
int64_t number_value(const std::string& text);

// The value of an all-digits text (empty reads 0), saturating likewise.
int64_t digits_value(const std::string& digits);

// An all-digits text as a decimal without leading zeros ("" and "000" give
// "0"): lets a message quote a number too wide for any integer exactly.
std::string decimal_text(const std::string& digits);

// printf-style formatting into a string that is as long as it needs to be.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool is_space_char(char c);

// Upper bound of the magnitude of drag and drop actions.
constexpr int32_t reference_limit = 39;
