// Stubs until the kernel piece lands.
#include <windows.h>

DWORD WINAPI GetLastError(void) { return 0; }
void WINAPI SetLastError(DWORD) {}
DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR, DWORD) { return 0; }
HMODULE WINAPI GetModuleHandleA(LPCSTR) { return nullptr; }
DWORD WINAPI GetCurrentDirectoryA(DWORD, LPSTR) { return 0; }
UINT WINAPI GetPrivateProfileIntA(LPCSTR, LPCSTR, INT fallback, LPCSTR) { return UINT(fallback); }
DWORD WINAPI GetPrivateProfileStringA(LPCSTR, LPCSTR, LPCSTR, LPSTR out, DWORD size, LPCSTR) {
    if (out && size) out[0] = 0;
    return 0;
}
BOOL WINAPI WritePrivateProfileStringA(LPCSTR, LPCSTR, LPCSTR, LPCSTR) { return FALSE; }
int WINAPIV wsprintfA(LPSTR out, LPCSTR, ...) { if (out) out[0] = 0; return 0; }
int WINAPI lstrlenA(LPCSTR text) { return text ? int(strlen(text)) : 0; }
int WINAPI MulDiv(int, int, int) { return 0; }
