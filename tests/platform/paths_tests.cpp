// The executable's path and the current directory, with '\' separators, and
// how the program's settings path comes out of them.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

namespace {

std::string as_windows(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

TEST(Paths, ModuleFileNameIsThisExecutableWithBackslashes) {
    char real[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", real, sizeof real - 1);
    ASSERT_GT(n, 0);
    real[n] = '\0';
    char buffer[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(buffer), as_windows(real));
    EXPECT_EQ(length, DWORD(std::strlen(buffer)));
    // Too small a buffer: cut, terminated, its size returned.
    char small[5];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), as_windows(real).substr(0, 4));
}

TEST(Paths, CurrentDirectoryAndTheSizeItNeeds) {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string expected = as_windows(cwd);
    char buffer[PATH_MAX];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), DWORD(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);
    char small[2];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), DWORD(expected.size() + 1));
}

TEST(Paths, CuttingAfterTheLastBackslashGivesTheDirectory) {
    // What the settings code does with the executable's path.
    char buffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    ASSERT_GT(n, 0u);
    for (DWORD i = n - 1; i >= 1; --i)
        if (buffer[i] == '\\' || buffer[i] == ':') {
            buffer[i + 1] = '\0';
            break;
        }
    std::string ini = std::string(buffer) + "zumpley.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Probe", "1", ini.c_str()) || access(".", W_OK) != 0);
    std::string native = ini;
    for (char& c : native)
        if (c == '\\') c = '/';
    if (access(native.c_str(), F_OK) == 0) {
        EXPECT_EQ(int(GetPrivateProfileIntA("Setup", "Probe", 0, ini.c_str())), 1);
        unlink(native.c_str());
    }
}

TEST(Kernel, SmallHelpers) {
    char text[32];
    EXPECT_EQ(wsprintfA(text, "%d|%s", -12, "ab"), 6);
    EXPECT_STREQ(text, "-12|ab");
    EXPECT_EQ(lstrlenA("abc"), 3);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    struct MulDivCase { int a, b, c, expected; };
    const MulDivCase cases[] = {{10, 3, 4, 8}, {-10, 3, 4, -8}, {194, 502, 251, 388}, {5, 1, 2, 3}, {1, 1, 0, -1}};
    for (const MulDivCase& m : cases) EXPECT_EQ(MulDiv(m.a, m.b, m.c), m.expected) << m.a << "*" << m.b << "/" << m.c;
}

}  // namespace

namespace {

TEST(Files, CopyMoveDeleteWithBackslashPaths) {
    char pattern[] = "/tmp/zumpley-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = as_windows(pattern);
    std::string a = dir + "\\a.ini", b = dir + "\\b.ini", c = dir + "\\c.ini";
    EXPECT_EQ(GetFileAttributesA(a.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Mode", "2", a.c_str()));
    EXPECT_EQ(GetFileAttributesA(a.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(dir.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    ASSERT_TRUE(CopyFileA(a.c_str(), b.c_str(), TRUE));
    EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));  // exists already
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Mode", "3", b.c_str()));
    EXPECT_FALSE(MoveFileExA(b.c_str(), a.c_str(), 0));
    ASSERT_TRUE(MoveFileExA(b.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(int(GetPrivateProfileIntA("Setup", "Mode", 0, a.c_str())), 3);
    EXPECT_EQ(GetFileAttributesA(b.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(CopyFileA(c.c_str(), b.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(DeleteFileA(a.c_str()));
    EXPECT_FALSE(DeleteFileA(a.c_str()));
    EXPECT_EQ(rmdir(pattern), 0);
}

}  // namespace
