// Asks the file calls how a lock file behaves: a second open of a file held
// without sharing, the file's removal at the close of a handle that asked
// for it, the creation rules and a file's size. Built against the real
// Win32 (run under Wine) and against platform/; both print the same lines
// when the layer's calls behave as the real ones.
#include <windows.h>

#include <cstdio>

namespace {

const char lock[] = "zumpley-probe.lck";
const char data[] = "zumpley-probe.dat";

void open_line(const char* what, HANDLE h) {
    if (h == INVALID_HANDLE_VALUE)
        std::printf("%s: fails, error %lu\n", what, static_cast<unsigned long>(GetLastError()));
    else
        std::printf("%s: opens\n", what);
}

void exists_line(const char* what, const char* name) {
    const DWORD attributes = GetFileAttributesA(name);
    std::printf("%s: %s\n", what, attributes == INVALID_FILE_ATTRIBUTES ? "absent" : "there");
}

HANDLE open_lock(DWORD share, DWORD creation, DWORD flags) {
    return CreateFileA(lock, GENERIC_READ | GENERIC_WRITE, share, nullptr, creation, flags, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    DeleteFileA(lock);
    DeleteFileA(data);
    const DWORD held_flags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE;
    HANDLE first = open_lock(0, OPEN_ALWAYS, held_flags);
    open_line("first open without sharing", first);
    open_line("second open without sharing", open_lock(0, OPEN_ALWAYS, held_flags));
    open_line("second open sharing all",
              open_lock(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_ALWAYS, held_flags));
    exists_line("the lock while held", lock);
    std::printf("close: %s\n", CloseHandle(first) ? "done" : "failed");
    exists_line("the lock after the close", lock);
    HANDLE again = open_lock(0, OPEN_ALWAYS, held_flags);
    open_line("open after the close", again);
    if (again != INVALID_HANDLE_VALUE) CloseHandle(again);

    open_line("open of a missing file", CreateFileA(data, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    HANDLE made = CreateFileA(data, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    open_line("a new file", made);
    if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
    open_line("a new file where one is",
              CreateFileA(data, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    WritePrivateProfileStringA("Setup", "Mode", "2", ".\\zumpley-probe.dat");
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (GetFileAttributesExA(data, GetFileExInfoStandard, &info))
        std::printf("its size: %lu %lu, a folder: %s\n", static_cast<unsigned long>(info.nFileSizeHigh),
                    static_cast<unsigned long>(info.nFileSizeLow),
                    (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "yes" : "no");
    else
        std::printf("its size: unknown, error %lu\n", static_cast<unsigned long>(GetLastError()));
    exists_line("after its handle is closed", data);
    DeleteFileA(data);
    exists_line("after it is deleted", data);
    return 0;
}
