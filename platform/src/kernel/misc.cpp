// Small kernel and string helpers the program calls.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int WINAPIV wsprintfA(LPSTR out, LPCSTR format, ...) {
    if (out == nullptr || format == nullptr) return 0;
    // Win32 never writes more than 1024 characters here.
    va_list args;
    va_start(args, format);
    // 1025 leaves room for the terminator. The result is the full length the text would have had,
    // hence the cap at the return.
    int n = std::vsnprintf(out, 1025, format, args);
    va_end(args);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    return n > 1024 ? 1024 : n;
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    const char* value = name ? std::getenv(name) : nullptr;
    if (value == nullptr) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const size_t length = std::strlen(value);
    // Too small a buffer is left untouched and the size needed, terminator included, is returned:
    // "abc" gives 4 for size 3, but 3 once size is 4.
    if (buffer == nullptr || length + 1 > size) return DWORD(length + 1);
    std::memcpy(buffer, value, length + 1);
    return DWORD(length);
}

int WINAPI lstrlenA(LPCSTR text) { return text ? int(std::strlen(text)) : 0; }

int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long product = (long long)number * numerator;
    // Rounded to the nearest integer, halves away from zero.
    long long half = std::llabs((long long)denominator) / 2;
    // Works on magnitudes and puts the sign back last, since integer division truncates toward
    // zero: -7 * 1 / 2 gives -((7 + 1) / 2) = -4.
    long long q = (product >= 0) == (denominator > 0)
                      ? (std::llabs(product) + half) / std::llabs((long long)denominator)
                      : -((std::llabs(product) + half) / std::llabs((long long)denominator));
    // -1 marks overflow and a zero denominator, but it is also a valid quotient, so callers cannot
    // tell them apart.
    if (q > 0x7fffffffLL || q < -0x7fffffffLL - 1) return -1;
    return int(q);
}
