// The executable's path, the current directory and the Windows directory,
// Linux paths as they are, how the program's settings path comes out of them, and
// the file calls on real files.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Works on its own copy of the path, so the caller's string stays as it was: "/tmp/x" comes back
// as "\tmp\x". The tests hand the result to the Windows calls and keep the '/' form for the POSIX
// calls that check the outcome.
std::string as_windows(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

TEST(Paths, ModuleFileNameIsThisExecutableAsItsPathReads) {
    char real[PATH_MAX];
    // readlink does not terminate what it writes, so one byte of the buffer is held back for the
    // '\0' stored at real[n].
    ssize_t n = readlink("/proc/self/exe", real, sizeof real - 1);
    ASSERT_GT(n, 0);
    real[n] = '\0';
    char buffer[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(buffer), real);
    EXPECT_EQ(length, DWORD(std::strlen(buffer)));
    // Too small a buffer: cut, terminated, its size returned.
    char small[5];
    // The last error is cleared first, so the code read afterwards can only come from the call
    // under test.
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), std::string(real).substr(0, 4));
}

TEST(Paths, CurrentDirectoryAndTheSizeItNeeds) {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string expected = cwd;
    char buffer[PATH_MAX];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), DWORD(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);
    char small[2];
    // The two results differ in what they count. For a directory "/tmp" the call returns 4 when
    // the path fits, and 5 when it does not, because the size needed includes the terminator.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), DWORD(expected.size() + 1));
}

TEST(Paths, CuttingAfterTheLastSeparatorGivesTheDirectory) {
    // What the settings code does with the executable's path.
    char buffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    ASSERT_GT(n, 0u);
    // The index is unsigned, so the scan stops at 1 rather than running below zero, and n must be
    // above zero for n - 1 to make sense. The separator itself is kept: "/opt/app/run" is cut to
    // "/opt/app/", and a file name can be appended directly.
    for (DWORD i = n - 1; i >= 1; --i)
        if (buffer[i] == '\\' || buffer[i] == '/' || buffer[i] == ':') {
            buffer[i + 1] = '\0';
            break;
        }
    std::string ini = std::string(buffer) + "zumpley.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Probe", "1", ini.c_str()) || access(".", W_OK) != 0);
    std::string native = ini;
    // access and unlink take '\\' as an ordinary character, so the name needs '/' separators
    // before it goes to them.
    for (char& c : native)
        if (c == '\\') c = '/';
    if (access(native.c_str(), F_OK) == 0) {
        EXPECT_EQ(int(GetPrivateProfileIntA("Setup", "Probe", 0, ini.c_str())), 1);
        unlink(native.c_str());
    }
}

TEST(Kernel, SmallHelpers) {
    char text[32];
    // The result counts the characters written without the terminator: "-12|ab" has six.
    EXPECT_EQ(wsprintfA(text, "%d|%s", -12, "ab"), 6);
    EXPECT_STREQ(text, "-12|ab");
    EXPECT_EQ(lstrlenA("abc"), 3);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    struct MulDivCase {
        int a, b, c, expected;
    };
    // The quotient is rounded to the nearest whole number, with halves going away from zero:
    // 10*3/4 is 7.5 and gives 8, -7.5 gives -8, and 2.5 gives 3. A zero divisor gives -1 instead
    // of trapping.
    const MulDivCase cases[] = {
        {10, 3, 4, 8}, {-10, 3, 4, -8}, {194, 502, 251, 388}, {5, 1, 2, 3}, {1, 1, 0, -1}};
    for (const MulDivCase& m : cases)
        EXPECT_EQ(MulDiv(m.a, m.b, m.c), m.expected) << m.a << "*" << m.b << "/" << m.c;
}

}  // namespace

namespace {

TEST(Files, CopyMoveDeleteWithBackslashPaths) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    // Afterwards it holds the folder's real name, which the rmdir at the end uses.
    char pattern[] = "/tmp/zumpley-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = as_windows(pattern);
    std::string a = dir + "\\a.ini", b = dir + "\\b.ini", c = dir + "\\c.ini";
    EXPECT_EQ(GetFileAttributesA(a.c_str()), INVALID_FILE_ATTRIBUTES);
    // The profile write creates the file. The value tells the files apart later: a holds 2 and b
    // gets 3, so reading 3 from a shows that b's content took its place.
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Mode", "2", a.c_str()));
    EXPECT_EQ(GetFileAttributesA(a.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(dir.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    ASSERT_TRUE(CopyFileA(a.c_str(), b.c_str(), TRUE));
    EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));  // exists already
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Mode", "3", b.c_str()));
    // Without the replace flag an existing target stops the move, and b has to survive this
    // refusal for the next move to find it.
    EXPECT_FALSE(MoveFileExA(b.c_str(), a.c_str(), 0));
    ASSERT_TRUE(MoveFileExA(b.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(int(GetPrivateProfileIntA("Setup", "Mode", 0, a.c_str())), 3);
    EXPECT_EQ(GetFileAttributesA(b.c_str()), INVALID_FILE_ATTRIBUTES);
    // c was never created and b has just been moved away, so overwriting plays no part here: the
    // failure is about the missing source.
    EXPECT_FALSE(CopyFileA(c.c_str(), b.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(DeleteFileA(a.c_str()));
    EXPECT_FALSE(DeleteFileA(a.c_str()));
    // rmdir removes only an empty folder, so success also shows that the calls above left no file
    // behind.
    EXPECT_EQ(rmdir(pattern), 0);
}

}  // namespace

namespace {

// Sets XDG_CONFIG_HOME for one test and puts it back afterwards.
class WindowsDirectory : public ::testing::Test {
protected:
    // A fresh folder for each test, named with '/' separators.
    std::string scratch;
    std::string saved;
    // Tells a variable that was unset from one set to an empty string, since saved is empty in
    // both cases.
    bool had = false;

    void SetUp() override {
        char pattern[] = "/tmp/zumpley-windir-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        if (const char* value = std::getenv("XDG_CONFIG_HOME")) {
            had = true;
            saved = value;
        }
    }
    // The environment belongs to the whole process, so a value left here would reach the tests
    // that run later. The folder goes with everything in it, which lets the tests leave files
    // behind.
    void TearDown() override {
        if (had)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::string command = "rm -rf '" + scratch + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
};

TEST_F(WindowsDirectory, NamesTheConfigurationFolderAndMakesIt) {
    // Neither "made" nor "config" exists yet, so the call has to create the parent folder as well.
    const std::string config = scratch + "/made/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    char buffer[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
    EXPECT_EQ(std::string(buffer), config);
    EXPECT_EQ(length, UINT(config.size()));
    struct stat st {};
    ASSERT_EQ(stat(config.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // A trailing separator in the variable is not repeated in the name.
    const std::string slashed = config + "//";
    setenv("XDG_CONFIG_HOME", slashed.c_str(), 1);
    EXPECT_EQ(GetWindowsDirectoryA(buffer, MAX_PATH), UINT(config.size()));
    EXPECT_EQ(std::string(buffer), config);
}

TEST_F(WindowsDirectory, TooSmallABufferGivesTheSizeNeeded) {
    const std::string config = scratch + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The length of the name plus one byte for the terminator. A buffer of exactly this size
    // succeeds and returns one less; a buffer one byte smaller gets this number back.
    const UINT needed = UINT(config.size() + 1);
    char small[8];
    EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), needed);
    EXPECT_EQ(GetWindowsDirectoryA(nullptr, 0), needed);
    std::string exact(needed, 'x');
    EXPECT_EQ(GetWindowsDirectoryA(exact.data(), needed), needed - 1);
    // exact also holds the terminator as its last character, so the comparison goes through
    // c_str(), which stops there.
    EXPECT_EQ(std::string(exact.c_str()), config);
    EXPECT_EQ(GetWindowsDirectoryA(exact.data(), needed - 1), needed);
}

TEST_F(WindowsDirectory, ARelativeVariableFallsBackToHomeConfig) {
    const std::string home = scratch + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    const char* old_home = std::getenv("HOME");
    // A copy is taken because changing HOME may invalidate the pointer from getenv. After that,
    // old_home is only tested for null.
    const std::string saved_home = old_home ? old_home : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    char buffer[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
    // HOME is put back here because the fixture restores XDG_CONFIG_HOME alone.
    if (old_home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(std::string(buffer), home + "/.config");
    // The 8 is the length of "/.config".
    EXPECT_EQ(length, UINT(home.size() + 8));
}

// A '\' in a Linux folder's name is a character like any other: the folder
// is named as it is, and the files in it are reached there, not in a folder
// "a" with a folder "b" in it.
TEST_F(WindowsDirectory, AFolderNameWithABackslashIsNamedAsItIs) {
    const std::string config = scratch + "/a\\b";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The starting text makes sure the match below comes from the call having written the buffer.
    char buffer[MAX_PATH] = "unchanged";
    EXPECT_EQ(GetWindowsDirectoryA(buffer, MAX_PATH), UINT(config.size()));
    EXPECT_EQ(std::string(buffer), config);
    const std::string file = std::string(buffer) + "/zumpley.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Mode", "2", file.c_str()));
    // This write uses the bare name and the one before it the full path. Both values are read back
    // through the full path below, so the two names must lead to the same file.
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Timer", "9", "zumpley.ini"));
    struct stat st {};
    EXPECT_EQ(stat((config + "/zumpley.ini").c_str(), &st), 0);
    EXPECT_NE(stat((scratch + "/a").c_str(), &st), 0) << "no folder a was made";
    EXPECT_EQ(int(GetPrivateProfileIntA("Setup", "Mode", 0, file.c_str())), 2);
    EXPECT_EQ(int(GetPrivateProfileIntA("Setup", "Timer", 0, file.c_str())), 9);
    EXPECT_NE(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_NE(stat((config + "/zumpley.ini").c_str(), &st), 0);
    // The same name written with '\\' separators throughout takes each as one.
    EXPECT_EQ(GetFileAttributesA(as_windows(config).c_str()), INVALID_FILE_ATTRIBUTES);
}

// The profile calls given a bare name and the file calls given the folder
// plus that name reach one and the same file.
TEST_F(WindowsDirectory, BareProfileNameAndFullFileNameAreOneFile) {
    const std::string config = scratch + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    char dir[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryA(dir, MAX_PATH), 0u);
    const std::string full = std::string(dir) + "/zumpley.ini";
    const std::string copy = std::string(dir) + "/zumpley.new";
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Mode", "2", "zumpley.ini"));
    EXPECT_EQ(GetFileAttributesA(full.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(CopyFileA(full.c_str(), copy.c_str(), FALSE));
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Mode", "3", copy.c_str()));
    ASSERT_TRUE(MoveFileExA(copy.c_str(), full.c_str(), MOVEFILE_REPLACE_EXISTING));
    // The 3 was written to the copy and came in through the move, so the profile calls see a file
    // that was replaced behind them.
    EXPECT_EQ(int(GetPrivateProfileIntA("Setup", "Mode", 0, "zumpley.ini")), 3);
    EXPECT_TRUE(DeleteFileA(full.c_str()));
    // The default is 7, a value never written here, so getting it back shows that the entry went
    // with the file.
    EXPECT_EQ(int(GetPrivateProfileIntA("Setup", "Mode", 7, "zumpley.ini")), 7);
}

// CopyFileA on real files in a scratch folder.
class Copy : public WindowsDirectory {
protected:
    // native and windows name the same file in the scratch folder, the first for POSIX calls and
    // streams, the second for the calls under test.
    std::string native(const std::string& name) { return scratch + "/" + name; }
    std::string windows(const std::string& name) { return as_windows(native(name)); }
    // Replaces any earlier content. The stream is a temporary that closes at the end of the
    // statement, so the bytes are in the file before the next call looks at it.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(native(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, so a match with non-empty text also
    // shows that the file is there.
    std::string get(const std::string& name) {
        std::ifstream in(native(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names in the folder other than the ones given.
    int others(std::initializer_list<std::string> known) {
        // Only extra names are counted; a known name that is absent goes unnoticed. Names starting
        // with a dot count too, so a hidden temporary file would show up.
        int count = 0;
        DIR* d = opendir(scratch.c_str());
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            bool listed = false;
            for (const std::string& k : known) listed = listed || k == name;
            if (!listed) ++count;
        }
        closedir(d);
        return count;
    }
};

TEST_F(Copy, ReplacesTheTargetWholeAndLeavesNothingElse) {
    put("a", std::string(200000, 'a'));
    put("b", "old");
    ASSERT_TRUE(CopyFileA(windows("a").c_str(), windows("b").c_str(), FALSE));
    // Compared inside EXPECT_TRUE so that a failure prints the size instead of 200000 characters.
    EXPECT_TRUE(get("b") == std::string(200000, 'a')) << get("b").size();
    SetLastError(0);
    EXPECT_FALSE(CopyFileA(windows("a").c_str(), windows("b").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(others({"a", "b"}), 0);
    // Onto itself the file keeps its bytes.
    EXPECT_TRUE(CopyFileA(windows("a").c_str(), windows("a").c_str(), FALSE));
    EXPECT_TRUE(get("a") == std::string(200000, 'a')) << get("a").size();
}

// A copy that fails part-way (here the file size limit stops the writes)
// leaves the old target as it was and no partial file anywhere.
TEST_F(Copy, AFailedWriteLeavesTheOldTargetAndNoPartialFile) {
    put("a", std::string(300000, 'a'));
    put("b", "old");
    // The size limit goes into a child process because it applies to the whole process, and a
    // lowered hard limit cannot be raised again without privileges.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default a write past the limit kills the process with this signal. When it is
        // ignored, the write fails with an error that CopyFileA can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        BOOL ok = CopyFileA(windows("a").c_str(), windows("b").c_str(), FALSE);
        // The result travels in the exit status, which has eight bits: 100 stands for a copy that
        // succeeded, and otherwise the low seven bits of the last error are sent. _exit ends the
        // child without running the parent's exit handlers or flushing its buffered output a
        // second time.
        _exit(ok ? 100 : int(GetLastError() & 0x7f));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ERROR_WRITE_FAULT);
    EXPECT_EQ(get("b"), "old");
    EXPECT_EQ(others({"a", "b"}), 0);
}

// A source name in the scratch folder and the last error that copying from it must set.
struct SourceCase {
    const char* what;
    DWORD error;
};

// Sources that cannot be read give read errors, never a write fault, and
// leave no target behind.
TEST_F(Copy, SourcesThatCannotBeReadSayWhy) {
    // The link points to itself, so following it never reaches a file and opening it fails.
    ASSERT_EQ(symlink("loop", native("loop").c_str()), 0);
    ASSERT_EQ(mkdir(native("folder").c_str(), 0700), 0);
    const SourceCase cases[] = {
        {"loop", ERROR_READ_FAULT},
        {"missing", ERROR_FILE_NOT_FOUND},
        {"folder", ERROR_ACCESS_DENIED},
    };
    for (const SourceCase& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(CopyFileA(windows(c.what).c_str(), windows("target").c_str(), FALSE)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // A file whose reads fail: this process's memory, unmapped at offset 0.
    SetLastError(0);
    EXPECT_FALSE(CopyFileA("\\proc\\self\\mem", windows("target").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_READ_FAULT));
    EXPECT_EQ(GetFileAttributesA(windows("loop").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_READ_FAULT));
    // "target" is not among the known names, so a file left by any of the four failed copies would
    // be counted.
    EXPECT_EQ(others({"loop", "folder"}), 0);
}

}  // namespace

namespace {

// The read-only attribute on Linux: no write permission for anyone. The
// calls that would replace or delete such a file refuse, as on Windows, and
// taking the attribute away makes it writable by its owner again.
TEST_F(Copy, TheReadOnlyAttributeStopsEveryReplacement) {
    put("a", "new");
    put("b", "old");
    const std::string b = windows("b");
    ASSERT_TRUE(SetFileAttributesA(b.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(b.c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
    SetLastError(0);
    EXPECT_FALSE(CopyFileA(windows("a").c_str(), b.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    SetLastError(0);
    // On Linux, renaming over a file or unlinking it needs write permission on the folder, not on
    // the file. A plain rename would succeed here, so the refusal has to come from a check of the
    // attribute itself.
    EXPECT_FALSE(MoveFileExA(windows("a").c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA(b.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(get("b"), "old");
    EXPECT_EQ(get("a"), "new");
    // A copy takes its source's permission bits, the attribute with them.
    ASSERT_TRUE(CopyFileA(b.c_str(), windows("c").c_str(), FALSE));
    EXPECT_EQ(GetFileAttributesA(windows("c").c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesA(b.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(b.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(MoveFileExA(windows("a").c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(get("b"), "new");
    // a has become b through the move, so b and the copy c are the only names expected.
    EXPECT_EQ(others({"b", "c"}), 0);
}

TEST_F(Copy, FoldersAndNamesThatAreTaken) {
    const std::string folder = windows("folder");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    put("folder/inside", "x");
    SetLastError(0);
    EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    put("a", "a");
    SetLastError(0);
    EXPECT_FALSE(MoveFileExA(windows("a").c_str(), windows("folder/inside").c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // A folder is never replaced by a file.
    SetLastError(0);
    EXPECT_FALSE(MoveFileExA(windows("a").c_str(), folder.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // The folder can only be removed once it is empty, so the file inside goes first.
    ASSERT_TRUE(DeleteFileA(windows("folder/inside").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A move onto a link replaces the file the link names, in that file's own
// folder, also on another file system (/dev/shm is a memory file system):
// the link stays, the bytes arrive whole, the source goes, nothing is left.
TEST_F(Copy, AMoveOntoALinkReplacesTheFileItNamesAcrossFileSystems) {
    char pattern[] = "/dev/shm/zumpley-move-XXXXXX";
    struct stat here {
    }, there{};
    if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no memory file system at /dev/shm";
    const std::string far = pattern;
    ASSERT_EQ(stat(scratch.c_str(), &here), 0);
    ASSERT_EQ(stat(far.c_str(), &there), 0);
    // Equal device numbers mean one file system, where a simple rename would do and the case
    // across file systems would not be tested. The folder is removed before skipping because the
    // fixture cleans up only scratch.
    if (here.st_dev == there.st_dev) {
        rmdir(far.c_str());
        GTEST_SKIP() << "/dev/shm is on the same file system as " << scratch;
    }
    std::ofstream(far + "/real.ini", std::ios::binary) << "old";
    ASSERT_EQ(chmod((far + "/real.ini").c_str(), 0640), 0);
    ASSERT_EQ(symlink((far + "/real.ini").c_str(), native("zumpley.ini").c_str()), 0);
    put("zumpley.new", std::string(100000, 'n'));
    ASSERT_TRUE(MoveFileExA(windows("zumpley.new").c_str(), windows("zumpley.ini").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    struct stat link_st {};
    // lstat looks at the link itself; stat would follow it and report the file behind it.
    ASSERT_EQ(lstat(native("zumpley.ini").c_str(), &link_st), 0);
    EXPECT_TRUE(S_ISLNK(link_st.st_mode));
    // Opening the name follows the link, so these bytes are read from real.ini in the other
    // folder.
    EXPECT_TRUE(get("zumpley.ini") == std::string(100000, 'n'));
    EXPECT_EQ(others({"zumpley.ini"}), 0);
    // The -A option lists names starting with a dot but leaves out "." and "..", so a single line
    // shows that no temporary file stayed beside the real one.
    std::string listing = "ls -A '" + far + "'";
    FILE* p = popen(listing.c_str(), "r");
    char line[256] = {};
    std::string names;
    while (fgets(line, sizeof line, p)) names += line;
    pclose(p);
    EXPECT_EQ(names, "real.ini\n");
    std::string command = "rm -rf '" + far + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(Kernel, EnvironmentVariables) {
    setenv("ZUMPLEY_TEST_VARIABLE", "value", 1);
    char buffer[16] = {};
    EXPECT_EQ(GetEnvironmentVariableA("ZUMPLEY_TEST_VARIABLE", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "value");
    // Five characters and a terminator do not fit in five bytes, so the result is 6, while the
    // successful call above returned 5 without counting the terminator.
    EXPECT_EQ(GetEnvironmentVariableA("ZUMPLEY_TEST_VARIABLE", buffer, 5), 6u);  // the size it needs
    unsetenv("ZUMPLEY_TEST_VARIABLE");
    // An empty variable also has length 0, so the last error is what shows that the variable is
    // not set.
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableA("ZUMPLEY_TEST_VARIABLE", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ENVVAR_NOT_FOUND));
}

}  // namespace
