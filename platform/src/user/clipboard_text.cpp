// Text between the Windows clipboard's form and the desktop's.
#include "user/clipboard_text.h"

#include <cstdint>

namespace platform::user {
namespace {

// The code points of Windows-1252's bytes 0x80..0x9F (the undefined five
// keep their own values).
// clang-format off
const char32_t high_table[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

void put_utf8(std::string& out, char32_t c) {
    // Each branch takes the shortest form that fits, which next_code_point needs, as it rejects
    // overlong ones. 0x20AC takes three bytes: 0xE2, 0x82, 0xAC.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t malformed = 0xFFFFFFFF;

// The code point starting at text[i], moving i past it; a malformed
// sequence (a stray continuation byte, a cut or overlong sequence, a
// surrogate, past U+10FFFF) yields `malformed` and moves one byte.
char32_t next_code_point(std::string_view text, size_t& i) {
    // The caller guarantees i < text.size(). Unsigned, because a signed char from 0x80 up would be
    // negative and pass the ASCII test.
    const unsigned char first = static_cast<unsigned char>(text[i]);
    if (first < 0x80) {
        ++i;
        return first;
    }
    int length = 0;
    // `least` is the smallest code point that needs this length; a lower result means an overlong
    // sequence, such as 0xC0 0x80 for zero.
    char32_t c = 0, least = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        c = first & 0x1F;
        least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        c = first & 0x0F;
        least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        c = first & 0x07;
        least = 0x10000;
    } else {
        ++i;
        return malformed;
    }
    // Checked before the loop, which reads up to text[i + length - 1].
    if (i + size_t(length) > text.size()) {
        ++i;
        return malformed;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
        // Moving one byte only lets the next byte be read afresh: 0xC3 'A' gives `malformed`, then
        // 'A'.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return malformed;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return malformed;
    }
    i += size_t(length);
    return c;
}

// 0x20AC is found at k = 0 and gives byte 0x80. A code point in 0x80..0x9F that the table lacks,
// such as 0x80 itself, ends as '?'.
char windows_byte_of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int k = 0; k < 32; ++k)
        if (high_table[k] == c) return char(0x80 + k);
    return '?';
}

}  // namespace

std::string clipboard_text_to_utf8(std::string_view windows_text) {
    std::string out;
    out.reserve(windows_text.size());
    for (size_t i = 0; i < windows_text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(windows_text[i]);
        if (b == 0) break;
        // Drops only the '\r'; the next pass copies the '\n'. A lone '\r' stays, so "\r\r\n"
        // becomes "\r\n", which clipboard_text_from_utf8 leaves as it is: the round trip loses a
        // byte.
        if (b == '\r' && i + 1 < windows_text.size() && windows_text[i + 1] == '\n') continue;
        if (b < 0x80)
            out += char(b);
        else if (b < 0xA0)
            put_utf8(out, high_table[b - 0x80]);
        else
            put_utf8(out, b);
    }
    return out;
}

std::string clipboard_text_from_utf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        if (utf8[i] == 0) break;
        const char32_t c = next_code_point(utf8, i);
        // Looks at the output so far, so an existing "\r\n" is not doubled, while "\n\n" becomes
        // "\r\n\r\n".
        if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
        out += c == malformed ? '?' : windows_byte_of(c);
    }
    return out;
}

std::string latin1_to_utf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    // A Latin-1 byte is its own code point: 0xE9 becomes 0xC3 0xA9. Without the cast a negative
    // char would turn into a huge char32_t. Zero bytes are carried over, unlike in the clipboard
    // pair.
    for (char b : latin1) put_utf8(out, static_cast<unsigned char>(b));
    return out;
}

std::string utf8_to_latin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = next_code_point(utf8, i);
        // 0x80..0x9F pass unchanged here, without high_table.
        out += (c == malformed || c > 0xFF) ? '?' : char(c);
    }
    return out;
}

}  // namespace platform::user
