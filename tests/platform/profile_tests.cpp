// The private-profile calls on real files in a scratch directory: defaults,
// round trips, in-place replacement with every other byte kept, new sections
// and keys, failures reported through the result, and malformed values.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
    EXPECT_EQ(read(),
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
    ASSERT_TRUE(put("TIMER", "  75"));  // leading blanks of a value are not kept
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
