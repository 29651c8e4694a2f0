// The private-profile calls on real files in a scratch directory: defaults,
// round trips, in-place replacement with every other byte kept, new sections
// and keys, failures reported through the result, and malformed values.
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Profile : public ::testing::Test {
protected:
    std::string dir;
    std::string file;

    void SetUp() override {
        char pattern[] = "/tmp/zumpley-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir + "/zumpley.ini";
    }
    void TearDown() override {
        chmod(dir.c_str(), 0700);
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void write(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    std::string read() {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists() { return access(file.c_str(), F_OK) == 0; }
    int get(const char* key, int fallback) {
        return int(GetPrivateProfileIntA("Setup", key, fallback, file.c_str()));
    }
    bool put(const char* key, const char* value) {
        return WritePrivateProfileStringA("Setup", key, value, file.c_str()) != FALSE;
    }
};

TEST_F(Profile, AbsentFileOrKeyGivesTheDefaultAndCreatesNothing) {
    EXPECT_EQ(get("Mode", 1), 1);
    EXPECT_EQ(get("Timer", 150), 150);
    EXPECT_FALSE(exists());
    write("[Other]\r\nMode=2\r\n[Setup]\r\nTimer=90\r\n");
    EXPECT_EQ(get("Mode", 1), 1);  // in another section only
    EXPECT_EQ(get("Timer", 150), 90);
    EXPECT_EQ(int(GetPrivateProfileIntA("Missing", "Timer", 7, file.c_str())), 7);
}

TEST_F(Profile, WritingCreatesFileSectionAndKeysInOrder) {
    const char* keys[] = {"Mode", "Top Margin", "Bottom Margin", "Left Margin", "Right Margin", "Timer"};
    const char* values[] = {"0", "10", "20", "-5", "40", "200"};
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(put(keys[i], values[i]));
    EXPECT_EQ(
        read(),
        "[Setup]\r\nMode=0\r\nTop Margin=10\r\nBottom Margin=20\r\nLeft Margin=-5\r\nRight Margin=40\r\n"
        "Timer=200\r\n");
    EXPECT_EQ(get("Mode", 1), 0);
    EXPECT_EQ(get("Left Margin", 0), -5);
    EXPECT_EQ(get("Timer", 150), 200);
}

TEST_F(Profile, ReplacesInPlaceAndLeavesEveryOtherLineAlone) {
    const std::string before =
        "; settings of Zumpley\n"
        "\n"
        "[setup]\n"
        "mode = 2\n"
        "  ; a comment inside\n"
        "Timer=150\n"
        "\n"
        "[Other]\n"
        "Timer=5\n";
    write(before);
    ASSERT_TRUE(put("Mode", "0"));         // case-insensitive section and key
    ASSERT_TRUE(put("TIMER", "  75"));     // leading blanks of a value are not kept
    ASSERT_TRUE(put("Top Margin", "12"));  // new key: after the section's last line
    EXPECT_EQ(read(),
              "; settings of Zumpley\n"
              "\n"
              "[setup]\n"
              "mode = 0\n"
              "  ; a comment inside\n"
              "Timer=75\n"
              "Top Margin=12\n"
              "\n"
              "[Other]\n"
              "Timer=5\n");
    EXPECT_EQ(get("Timer", 0), 75);
    EXPECT_EQ(int(GetPrivateProfileIntA("Other", "Timer", 0, file.c_str())), 5);
}

TEST_F(Profile, NewSectionIsAppendedAfterAnUnfinishedLastLine) {
    write("[Other]\nA=1");
    ASSERT_TRUE(put("Mode", "1"));
    EXPECT_EQ(read(), "[Other]\nA=1\n[Setup]\nMode=1\n");
}

TEST_F(Profile, NullValueRemovesTheKeyAndNullKeyTheSection) {
    write("[Setup]\r\nMode=1\r\nTimer=2\r\n[Other]\r\nA=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Mode", nullptr, file.c_str()));
    EXPECT_EQ(read(), "[Setup]\r\nTimer=2\r\n[Other]\r\nA=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(read(), "[Other]\r\nA=1\r\n");
}

TEST_F(Profile, ValuesReadAsIntegers) {
    struct ValueCase {
        const char* text;
        int expected;
    };
    // As the Windows build reads them (checked under Wine).
    // clang-format off
    const ValueCase cases[] = {
        {"42", 42},          {"-17", -17},         {"+8", 8},           {"  9  ", 9},
        {"12abc", 12},       {"abc", 0},           {"", 123},           {"   ", 123},
        {"-", 0},            {"0x10", 16},         {"-0x10", -16},      {"0X1f", 0},
        {"010", 10},         {"\"5\"", 5},         {"7 ; note", 7},     {"2147483647", 2147483647},
        {"4294967295", -1},  {"99999999999", 1215752191},               {"-2147483649", 2147483647},
        {"  -3x", -3},
    };
    // clang-format on
    for (const ValueCase& c : cases) {
        write(std::string("[Setup]\nMode=") + c.text + "\n");
        EXPECT_EQ(get("Mode", 123), c.expected) << "\"" << c.text << "\"";
    }
    char text[16];
    write("[Setup]\nName=\"quoted value\"\n");
    EXPECT_EQ(GetPrivateProfileStringA("Setup", "Name", "none", text, sizeof text, file.c_str()), 12u);
    EXPECT_STREQ(text, "quoted value");
    EXPECT_EQ(GetPrivateProfileStringA("Setup", "Gone", "none", text, sizeof text, file.c_str()), 4u);
    EXPECT_STREQ(text, "none");
    EXPECT_EQ(GetPrivateProfileStringA("Setup", "Name", "", text, 5, file.c_str()), 4u);  // cut to fit
    EXPECT_STREQ(text, "quot");
}

// Runs a write as a user who may not change dir: ourselves after chmod, or,
// when the tests run as root (whom permissions do not bind), a child process
// that has become "nobody". Returns the write's result and its last error.
struct WriteOutcome {
    bool written;
    DWORD error;
};

WriteOutcome write_without_permission(const std::string& dir, const std::string& path, mode_t dir_mode,
                                      const char* key, const char* value) {
    if (geteuid() != 0) {
        chmod(dir.c_str(), dir_mode);
        SetLastError(0);
        bool ok = WritePrivateProfileStringA("Setup", key, value, path.c_str()) != FALSE;
        DWORD error = GetLastError();
        chmod(dir.c_str(), 0700);
        return {ok, error};
    }
    chmod(dir.c_str(), dir_mode | 0005);  // others may look, not write
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {true, 0};
    pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        WriteOutcome outcome;
        std::memset(&outcome, 0, sizeof outcome);  // no stray padding down the pipe
        outcome.written = true;
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            SetLastError(0);
            outcome.written = WritePrivateProfileStringA("Setup", key, value, path.c_str()) != FALSE;
            outcome.error = GetLastError();
        }
        ssize_t sent = ::write(pipe_ends[1], &outcome, sizeof outcome);
        _exit(sent == sizeof outcome ? 0 : 1);
    }
    close(pipe_ends[1]);
    WriteOutcome outcome{true, 0};
    ssize_t got = ::read(pipe_ends[0], &outcome, sizeof outcome);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    chmod(dir.c_str(), 0700);
    if (got != sizeof outcome) return {true, 0};
    return outcome;
}

TEST_F(Profile, ReadOnlyDirectoryFailsAndSaysSoKeepingTheFile) {
    write("[Setup]\nMode=1\n");
    chmod(file.c_str(), 0644);
    WriteOutcome outcome = write_without_permission(dir, file, 0500, "Mode", "2");
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.error, DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read(), "[Setup]\nMode=1\n");
    // A new file in a read-only directory fails the same way and leaves nothing.
    std::string fresh = dir + "/fresh.ini";
    outcome = write_without_permission(dir, fresh, 0500, "Mode", "2");
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.error, DWORD(ERROR_ACCESS_DENIED));
    EXPECT_NE(access(fresh.c_str(), F_OK), 0);
}

TEST_F(Profile, MissingDirectoryFailsAndSaysSo) {
    std::string nowhere = dir + "/no/such/dir/zumpley.ini";
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("Setup", "Mode", "1", nowhere.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_NE(access((dir + "/no").c_str(), F_OK), 0);  // nothing made on the way
}

TEST_F(Profile, UnreadableFileIsNotReplaced) {
    // A file the writer may not read is never rewritten from nothing.
    write("[Setup]\nMode=1\nKeep=me\n");
    ASSERT_EQ(chmod(file.c_str(), 0200), 0);
    WriteOutcome outcome = write_without_permission(dir, file, 0777, "Mode", "2");
    EXPECT_FALSE(outcome.written);
    chmod(file.c_str(), 0600);
    EXPECT_EQ(read(), "[Setup]\nMode=1\nKeep=me\n");
}

TEST_F(Profile, WriteReplacesTheFileWholeAndKeepsItsMode) {
    write("[Setup]\nMode=1\n");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ASSERT_TRUE(put("Mode", "2"));
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's place
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    std::string listing = "ls -A '" + dir + "' | wc -l";
    FILE* p = popen(listing.c_str(), "r");
    int count = 0;
    ASSERT_EQ(fscanf(p, "%d", &count), 1);
    pclose(p);
    EXPECT_EQ(count, 1);
}

struct SectionCase {
    const char* before;
    const char* after;  // once Setup's Timer is written
};

// A lookup in one section never reaches a key of the same name in another,
// before it or after it: it is not read, and a write adds the key to its
// own section instead of overwriting the other's.
TEST_F(Profile, AKeyOfTheSameNameInAnotherSectionIsNeitherReadNorOverwritten) {
    const SectionCase cases[] = {
        {"[Setup]\r\nMode=1\r\n[Other]\r\nTimer=5\r\n",
         "[Setup]\r\nMode=1\r\nTimer=90\r\n[Other]\r\nTimer=5\r\n"},
        {"[Other]\r\nTimer=5\r\n[Setup]\r\nMode=1\r\n",
         "[Other]\r\nTimer=5\r\n[Setup]\r\nMode=1\r\nTimer=90\r\n"},
        {"[Setup]\r\n\r\n[Later]\r\nTimer=5\r\n[Setup2]\r\nTimer=6\r\n",
         "[Setup]\r\nTimer=90\r\n\r\n[Later]\r\nTimer=5\r\n[Setup2]\r\nTimer=6\r\n"},
    };
    for (const SectionCase& c : cases) {
        write(c.before);
        EXPECT_EQ(get("Timer", 150), 150) << c.before;
        ASSERT_TRUE(put("Timer", "90"));
        EXPECT_EQ(read(), c.after) << c.before;
        EXPECT_EQ(get("Timer", 150), 90) << c.before;
    }
}

struct LineEndCase {
    const char* what;
    const char* before;
    int mode;           // as the Windows build reads it (checked under Wine)
    const char* after;  // once Timer is written: every other byte kept
};

// Lines may end in CR LF, LF or a lone CR, and a UTF-8 byte-order mark is
// read past and kept, as the Windows build reads such files; a write finds
// the file's [Setup] and adds no second one.
TEST_F(Profile, LineEndsAndAByteOrderMarkReadAsWindowsReadsThem) {
    const LineEndCase cases[] = {
        {"mark", "\xef\xbb\xbf[Setup]\r\nMode=2\r\n", 2, "\xef\xbb\xbf[Setup]\r\nMode=2\r\nTimer=5\r\n"},
        {"mark, LF", "\xef\xbb\xbf[Setup]\nMode=2\n", 2, "\xef\xbb\xbf[Setup]\nMode=2\nTimer=5\n"},
        {"lone CR", "[Setup]\rMode=2\r", 2, "[Setup]\rMode=2\rTimer=5\r"},
        {"lone CR, two sections", "[Other]\rMode=3\r[Setup]\rMode=2\r", 2,
         "[Other]\rMode=3\r[Setup]\rMode=2\rTimer=5\r"},
        {"CR then CR LF", "[Setup]\rMode=2\r\n", 2, "[Setup]\rMode=2\r\nTimer=5\r"},
        {"mark before a key", "\xef\xbb\xbfMode=4\r\n[Setup]\r\n", 123,
         "\xef\xbb\xbfMode=4\r\n[Setup]\r\nTimer=5\r\n"},
    };
    for (const LineEndCase& c : cases) {
        write(c.before);
        EXPECT_EQ(get("Mode", 123), c.mode) << c.what;
        ASSERT_TRUE(put("Timer", "5")) << c.what;
        EXPECT_EQ(read(), c.after) << c.what;
    }
}

// Runs fn in a child process as another user (uid 65534); its result, or
// -1 when the child could not become that user.
int as_nobody(const std::function<int()>& fn) {
    pid_t child = fork();
    if (child == 0) {
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(255);
        _exit(fn() & 0xff);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

struct OddCase {
    const char* what;
    std::function<void(const std::string&)> make;
};

// What is not a regular file (a pipe with no writer, a socket, a folder, a
// device behind a link) reads as absent at once and is never replaced.
TEST_F(Profile, WhatIsNotARegularFileReadsAsAbsentAndStays) {
    const OddCase cases[] = {
        {"pipe", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0666), 0); }},
        {"socket",
         [](const std::string& f) {
             int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", f.c_str());
             ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(s);
         }},
        {"folder", [](const std::string& f) { ASSERT_EQ(mkdir(f.c_str(), 0700), 0); }},
        {"device", [](const std::string& f) { ASSERT_EQ(symlink("/dev/zero", f.c_str()), 0); }},
    };
    for (const OddCase& c : cases) {
        std::string command = "rm -rf '" + file + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        c.make(file);
        struct stat before {};
        ASSERT_EQ(lstat(file.c_str(), &before), 0);
        alarm(10);  // a read that blocks ends the test instead of hanging it
        EXPECT_EQ(get("Mode", 7), 7) << c.what;
        SetLastError(0);
        EXPECT_FALSE(put("Mode", "2")) << c.what;
        alarm(0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << c.what;
        struct stat after {};
        ASSERT_EQ(lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    }
}

// A file no one may write is read-only, for root too (as the attribute binds
// every user on Windows); another user's file is not this user's to replace,
// even in a folder this user may write; root replacing it keeps its owner.
TEST_F(Profile, OnlyAFileThisUserMayWriteIsReplaced) {
    write("[Setup]\nMode=1\n");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    SetLastError(0);
    EXPECT_FALSE(put("Mode", "2"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read(), "[Setup]\nMode=1\n");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    if (geteuid() != 0) GTEST_SKIP() << "the cases of another user's file need root";
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(chown(file.c_str(), 65533, 65533), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    const std::string path = file;
    EXPECT_EQ(
        as_nobody([&] { return WritePrivateProfileStringA("Setup", "Mode", "2", path.c_str()) ? 1 : 0; }), 0);
    EXPECT_EQ(read(), "[Setup]\nMode=1\n");
    // Writable by that user's group and by others, still not handed over.
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    EXPECT_EQ(
        as_nobody([&] { return WritePrivateProfileStringA("Setup", "Mode", "2", path.c_str()) ? 1 : 0; }), 0);
    EXPECT_EQ(read(), "[Setup]\nMode=1\n");
    ASSERT_TRUE(put("Mode", "3"));
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65533u);
    EXPECT_EQ(st.st_gid, 65533u);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_EQ(get("Mode", 0), 3);
}

// Through links the file they name is replaced, in its own folder, and the
// links stay; a link to a file not yet there makes that file.
TEST_F(Profile, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
    ASSERT_EQ(mkdir((dir + "/real").c_str(), 0700), 0);
    std::ofstream(dir + "/real/settings.ini", std::ios::binary) << "[Setup]\nMode=1\n";
    ASSERT_EQ(symlink("real/settings.ini", (dir + "/middle.ini").c_str()), 0);
    ASSERT_EQ(symlink("middle.ini", file.c_str()), 0);
    ASSERT_TRUE(put("Mode", "2"));
    char target[64] = {};
    ASSERT_GT(readlink(file.c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "middle.ini");
    std::ifstream in(dir + "/real/settings.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[Setup]\nMode=2\n");
    std::string listing = "ls -A '" + dir + "/real' | wc -l";
    FILE* p = popen(listing.c_str(), "r");
    int count = 0;
    ASSERT_EQ(fscanf(p, "%d", &count), 1);
    pclose(p);
    EXPECT_EQ(count, 1);  // no temporary beside the file
    // A link that leads nowhere yet: the file it names is made.
    ASSERT_EQ(unlink((dir + "/real/settings.ini").c_str()), 0);
    ASSERT_TRUE(put("Timer", "9"));
    EXPECT_EQ(get("Timer", 0), 9);
    struct stat st {};
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((dir + "/real/settings.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

struct LeftoverCase {
    const char* what;
    std::function<void(const std::string& temp, const std::string& victim)> make;
};

// Whatever a killed write left at the temporary's name is reused or taken
// away, never written through, and the write goes on.
TEST_F(Profile, ALeftoverTemporaryIsReusedOrTakenAway) {
    const std::string temp = dir + "/.zumpley.ini.tmp";
    const std::string victim = dir + "/victim";
    const LeftoverCase cases[] = {
        {"a half-written file",
         [](const std::string& t, const std::string&) {
             std::ofstream(t, std::ios::binary) << "[Setup]\nMo";
         }},
        {"a read-only file",
         [](const std::string& t, const std::string&) {
             std::ofstream(t, std::ios::binary) << "junk";
             chmod(t.c_str(), 0444);
         }},
        {"an empty folder", [](const std::string& t, const std::string&) { mkdir(t.c_str(), 0700); }},
        {"a pipe", [](const std::string& t, const std::string&) { mkfifo(t.c_str(), 0600); }},
        {"a link to another file",
         [](const std::string& t, const std::string& v) { ASSERT_EQ(symlink(v.c_str(), t.c_str()), 0); }},
        {"a second name of another file",
         [](const std::string& t, const std::string& v) { ASSERT_EQ(link(v.c_str(), t.c_str()), 0); }},
    };
    for (const LeftoverCase& c : cases) {
        write("[Setup]\nMode=1\n");
        std::ofstream(victim, std::ios::binary) << "keep me";
        c.make(temp, victim);
        ASSERT_TRUE(put("Mode", "2")) << c.what;
        EXPECT_EQ(read(), "[Setup]\nMode=2\n") << c.what;
        EXPECT_NE(access(temp.c_str(), F_OK), 0) << c.what;
        std::ifstream in(victim, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "keep me") << c.what;
    }
}

// A temporary another write holds right now is not taken over: the write
// fails at once and says so, and the file stays as it was.
TEST_F(Profile, AWriteInProgressIsNotTakenOver) {
    write("[Setup]\nMode=1\n");
    const std::string temp = dir + "/.zumpley.ini.tmp";
    int held = open(temp.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    SetLastError(0);
    EXPECT_FALSE(put("Mode", "2"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(read(), "[Setup]\nMode=1\n");
    close(held);
    ASSERT_TRUE(put("Mode", "2"));
    EXPECT_EQ(read(), "[Setup]\nMode=2\n");
}

TEST_F(Profile, BackslashPathsAndBareNames) {
    std::string windows_style = file;
    for (char& c : windows_style)
        if (c == '/') c = '\\';
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Mode", "2", windows_style.c_str()));
    EXPECT_EQ(get("Mode", 1), 2);
    // A bare name lives in the configuration directory, made when missing.
    std::string config = dir + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_TRUE(WritePrivateProfileStringA("Setup", "Timer", "99", "zumpley.ini"));
    EXPECT_EQ(int(GetPrivateProfileIntA("Setup", "Timer", 0, "zumpley.ini")), 99);
    EXPECT_EQ(access((config + "/zumpley.ini").c_str(), F_OK), 0);
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
