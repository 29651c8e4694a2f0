// The loader's lexical rules: trimming, case, digit tests, splitting at
// commas and reading decimal numbers.
#include <cstdarg>
#include <cstdio>

#include "engine/engine_internal.h"

namespace {
// Far beyond any 32-bit field, and small enough that ten times it still fits.
constexpr int64_t saturation = int64_t{1} << 56;
}  // namespace

bool is_space_char(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void trim_spaces(std::string& text) {
    // The end is trimmed first. A text of blanks alone is emptied by that step, and the second
    // loop then has nothing to do.
    size_t end = text.size();
    while (end > 0 && is_space_char(text[end - 1])) --end;
    text.erase(end);
    size_t start = 0;
    while (start < text.size() && is_space_char(text[start])) ++start;
    text.erase(0, start);
}

void to_upper(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

// The empty text passes, so callers that need a number must test for emptiness themselves.
bool is_all_digits(const char* text) {
    if (text == nullptr) return false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    return true;
}

std::vector<std::string> split_items(const std::string& text) {
    std::vector<std::string> items;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ',') {
            ++i;
            continue;
        }
        // The run starts at a character that is not a comma, so an item is never empty and each
        // pass moves forward: "a,,b" gives "a" and "b".
        const size_t start = i;
        while (i < text.size() && text[i] != ',') ++i;
        items.push_back(text.substr(start, i - start));
    }
    return items;
}

int64_t digits_value(const std::string& digits) {
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the value at or below the saturation bound before the
        // next multiplication, so that step cannot overflow 64 bits.
        if (value > saturation) return saturation;
    }
    return value;
}

int64_t number_value(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && is_space_char(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only one sign is taken: " -12px" gives -12, but "+-5" gives 0.
    const int64_t value = digits_value(text.substr(i));
    return negative ? -value : value;
}

std::string decimal_text(const std::string& digits) {
    size_t start = 0;
    while (start + 1 < digits.size() && digits[start] == '0') ++start;
    if (digits.empty()) return "0";
    return digits.substr(start);
}

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, and it uses up its argument list, so it works on the copy and
    // leaves the original for the second pass. A negative length, which reports a formatting
    // error, yields the empty text.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // The extra character makes room for the terminating zero that vsnprintf writes; the
        // second resize removes it again.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}
