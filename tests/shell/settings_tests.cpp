// The settings file through the real profile calls and real files: the
// margin test, the lenient reads at start-up, and the save that writes all
// six keys or leaves the file as it was.
#include "shell/settings.h"
#include "file_text.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A folder of its own beside the test program, named in the profile calls'
// own form ('\' separators work in both builds).
class SettingsFile : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::filesystem::path file;

    // An ASCII path in the profile calls' own form.
    static std::string ansi_name(const std::filesystem::path& path) {
        std::string name = path.string();
        for (char& c : name)
            if (c == '/') c = '\\';
        return name;
    }

    void SetUp() override {
        folder = std::filesystem::current_path() /
                 ("settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "zumpley.ini";
        settings_reset();
        std::string name = file.string();
        for (char& c : name)
            if (c == '/') c = '\\';
        ASSERT_LT(name.size(), sizeof settings.file);
        std::snprintf(settings.file, sizeof settings.file, "%s", name.c_str());
        stage = Stage{};
        stage.screen_width = 1024;
        stage.screen_height = 768;
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    void write(const std::string& text) {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
};

struct FitCase {
    int32_t top, left, bottom, right;
    bool fits;
};

TEST_F(SettingsFile, MarginsFitOnTheScreenInWideArithmetic) {
    // clang-format off
    const FitCase cases[] = {
        {0, 0, 0, 0, true},
        {0, 500, 0, 464, true},    // 1024 - 60 - 500 - 464 = 0 passes
        {0, 500, 0, 465, false},
        {334, 0, 334, 0, true},    // 768 - 100 - 668 = 0
        {334, 0, 335, 0, false},
        {-1, 0, 0, 0, false},
        {0, -1, 0, 0, false},
        {0, 0, -1, 0, false},
        {0, 0, 0, -1, false},
        {0, 2147483647, 0, 2147483647, false},  // would wrap to a small sum in 32 bits
        {2147483647, 0, 2147483647, 0, false},
        {0, 2000, 0, 0, false},
    };
    // clang-format on
    for (const FitCase& c : cases)
        EXPECT_EQ(margins_fit(c.top, c.left, c.bottom, c.right), c.fits)
            << c.top << " " << c.left << " " << c.bottom << " " << c.right;
}

struct LoadCase {
    const char* text;
    int32_t mode, top, bottom, left, right, timer;
};

TEST_F(SettingsFile, LoadReadsSixKeysWithTheirDefaults) {
    // clang-format off
    const LoadCase cases[] = {
        {"", 1, 0, 0, 0, 0, 150},
        {"[Setup]\r\nMode=0\r\n", 0, 0, 0, 0, 0, 150},
        {"[Setup]\r\nMode=7\r\nTimer=0\r\n", 7, 0, 0, 0, 0, 0},
        {"[Setup]\r\nTop Margin=10\r\nBottom Margin=20\r\nLeft Margin=30\r\nRight Margin=40\r\nTimer=90\r\n", 1, 10,
         20, 30, 40, 90},
        {"[Other]\r\nMode=2\r\n", 1, 0, 0, 0, 0, 150},
        {"[Setup]\r\nMode=-3\r\nTimer=-20\r\n", -3, 0, 0, 0, 0, -20},
    };
    // clang-format on
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.text);
        write(c.text);
        settings_load();
        EXPECT_EQ(settings.mode, c.mode);
        EXPECT_EQ(settings.pending_mode, c.mode);
        EXPECT_EQ(stage.margins.top, c.top);
        EXPECT_EQ(stage.margins.bottom, c.bottom);
        EXPECT_EQ(stage.margins.left, c.left);
        EXPECT_EQ(stage.margins.right, c.right);
        EXPECT_EQ(settings.pending_margins.top, c.top);
        EXPECT_EQ(settings.pending_margins.right, c.right);
        EXPECT_EQ(settings.timer, c.timer);
        EXPECT_EQ(settings.pending_timer, c.timer);
    }
}

// Four margins no two alike that fill the 1024 x 768 screen exactly: read
// into the wrong places, or tested in the wrong order, they no longer fit
// (left and top exchanged) or keep the character elsewhere.
TEST_F(SettingsFile, LoadKeepsEachMarginInItsPlace) {
    write("[Setup]\r\nTop Margin=600\r\nBottom Margin=68\r\nLeft Margin=900\r\nRight Margin=64\r\n");
    settings_load();
    EXPECT_EQ(stage.margins.top, 600);
    EXPECT_EQ(stage.margins.bottom, 68);
    EXPECT_EQ(stage.margins.left, 900);
    EXPECT_EQ(stage.margins.right, 64);
    EXPECT_EQ(settings.pending_margins.top, 600);
    EXPECT_EQ(settings.pending_margins.bottom, 68);
    EXPECT_EQ(settings.pending_margins.left, 900);
    EXPECT_EQ(settings.pending_margins.right, 64);
}

TEST_F(SettingsFile, LoadWithoutAFileCreatesNone) {
    settings_load();
    EXPECT_EQ(settings.mode, 1);
    EXPECT_EQ(settings.timer, 150);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SettingsFile, SaveWritesAllSixKeysInOrder) {
    settings.pending_mode = 2;
    settings.pending_margins.top = 1;
    settings.pending_margins.bottom = 2;
    settings.pending_margins.left = 3;
    settings.pending_margins.right = 4;
    settings.pending_timer = 250;
    ASSERT_TRUE(settings_save());
    EXPECT_EQ(slurp(file),
              "[Setup]\r\nMode=2\r\nTop Margin=1\r\nBottom Margin=2\r\nLeft Margin=3\r\n"
              "Right Margin=4\r\nTimer=250\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.ini.new"));
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.new"));
}

TEST_F(SettingsFile, SaveReplacesValuesInPlaceAndKeepsOtherLines) {
    write("[Notes]\r\nowner=ann\r\n[Setup]\r\nTimer=90\r\nMode=0\r\n");
    settings.pending_mode = 1;
    settings.pending_timer = 300;
    ASSERT_TRUE(settings_save());
    const std::string text = slurp(file);
    EXPECT_NE(text.find("[Notes]\r\nowner=ann\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Timer=300\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Mode=1\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Timer=90"), std::string::npos) << text;
    // Read back as the next start reads it.
    settings_reset();
    std::string name = file.string();
    for (char& c : name)
        if (c == '/') c = '\\';
    std::snprintf(settings.file, sizeof settings.file, "%s", name.c_str());
    settings_load();
    EXPECT_EQ(settings.mode, 1);
    EXPECT_EQ(settings.timer, 300);
}

TEST_F(SettingsFile, AFailedSaveSaysSoAndLeavesNothingHalfWritten) {
    // A folder where the file belongs: no write can succeed.
    std::filesystem::create_directory(file);
    settings.pending_timer = 500;
    EXPECT_FALSE(settings_save());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.ini.new"));
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.new"));
}

enum class Stale {
    File,
    ReadOnlyFile,
    EmptyFolder,
    FolderWithFiles
};

// Whatever an earlier save left at the copy's name (a read-only copy: Windows
// copies the file's attributes) is cleared or stepped around, and the save
// goes on; a folder with something in it is not the save's to delete.
TEST_F(SettingsFile, AStaleCopyNeverBlocksASave) {
    for (const Stale stale : {Stale::File, Stale::ReadOnlyFile, Stale::EmptyFolder, Stale::FolderWithFiles}) {
        SCOPED_TRACE(static_cast<int>(stale));
        const std::filesystem::path copy = folder / "zumpley.new";
        write("[Setup]\r\nTimer=90\r\n");
        if (stale == Stale::File || stale == Stale::ReadOnlyFile) {
            std::ofstream(copy, std::ios::binary) << "[Setup]\r\nTimer=5\r\n";
            if (stale == Stale::ReadOnlyFile) {
                ASSERT_TRUE(SetFileAttributesA(ansi_name(copy).c_str(), FILE_ATTRIBUTE_READONLY));
            }
        } else {
            std::filesystem::create_directory(copy);
            if (stale == Stale::FolderWithFiles) std::filesystem::create_directory(copy / "keep");
        }
        settings.pending_timer = 500;
        EXPECT_TRUE(settings_save());
        EXPECT_EQ(slurp(file),
                  "[Setup]\r\nTimer=500\r\nMode=1\r\nTop Margin=0\r\nBottom Margin=0\r\n"
                  "Left Margin=0\r\nRight Margin=0\r\n");
        if (stale == Stale::FolderWithFiles) {
            EXPECT_TRUE(std::filesystem::exists(copy / "keep"));
            EXPECT_EQ(names_in(folder), (std::vector<std::string>{"zumpley.ini", "zumpley.new"}));
            std::filesystem::remove_all(copy);
        } else {
            EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
        }
    }
}

// A read-only settings file is refused, as Windows refuses to replace it,
// and kept; once the user makes it writable again the next save goes through.
TEST_F(SettingsFile, AReadOnlyFileIsRefusedUntilItIsWritableAgain) {
    write("[Setup]\r\nTimer=90\r\n");
    const std::string name = ansi_name(file);
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
    settings.pending_timer = 500;
    EXPECT_FALSE(settings_save());
    EXPECT_EQ(slurp(file), "[Setup]\r\nTimer=90\r\n");
    EXPECT_NE(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(settings_save());
    EXPECT_NE(slurp(file).find("Timer=500\r\n"), std::string::npos);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
}

struct MarkCase {
    const char* what;
    const char* text;
};

// A UTF-8 byte-order mark and lines ending in a lone CR read as the profile
// calls read them, and a save edits the one [Setup] instead of adding another.
TEST_F(SettingsFile, AByteOrderMarkAndLoneCarriageReturnsReadAsSetup) {
    const MarkCase cases[] = {
        {"mark", "\xef\xbb\xbf[Setup]\r\nMode=2\r\nTimer=90\r\nTop Margin=7\r\n"},
        {"lone CR", "[Setup]\rMode=2\rTimer=90\rTop Margin=7\r"},
        {"mark and lone CR", "\xef\xbb\xbf[Other]\rMode=0\r[Setup]\rMode=2\rTimer=90\rTop Margin=7\r"},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.text);
        settings_load();
        EXPECT_EQ(settings.mode, 2);
        EXPECT_EQ(settings.timer, 90);
        EXPECT_EQ(stage.margins.top, 7);
        settings.pending_timer = 250;
        ASSERT_TRUE(settings_save());
        const std::string text = slurp(file);
        EXPECT_EQ(text.find("[Setup]"), text.rfind("[Setup]")) << text;
        settings_load();
        EXPECT_EQ(settings.mode, 2);
        EXPECT_EQ(settings.timer, 250);
        EXPECT_EQ(stage.margins.top, 7);
    }
}

TEST_F(SettingsFile, ACopyLeftByAnEarlierFailureIsNotTakenForTheFile) {
    write("[Notes]\r\nowner=ann\r\n");
    {
        std::ofstream stale(folder / "zumpley.new", std::ios::binary);
        stale << "[Setup]\r\nMode=0\r\nstale=1\r\n";
    }
    settings.pending_timer = 300;
    ASSERT_TRUE(settings_save());
    const std::string text = slurp(file);
    EXPECT_NE(text.find("owner=ann"), std::string::npos) << text;
    EXPECT_EQ(text.find("stale"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.new"));
}

// The program names its files in the system's ANSI code page: the save must
// work in a folder whose name goes beyond ASCII.
TEST_F(SettingsFile, SaveInAFolderNamedBeyondAscii) {
    const std::filesystem::path wide = folder / std::filesystem::path(u8"caf\u00e9 \u20ac");
    std::filesystem::create_directory(wide);
    // The folder's name as the ANSI calls spell it: UTF-8 here, code page
    // 1252 under Windows.
    const std::string parent = ansi_name(folder);
    std::string ansi;
    for (const char* candidate : {"caf\xc3\xa9 \xe2\x82\xac", "caf\xe9 \x80"})
        if (GetFileAttributesA((parent + "\\" + candidate).c_str()) == FILE_ATTRIBUTE_DIRECTORY)
            ansi = parent + "\\" + candidate;
    ASSERT_FALSE(ansi.empty()) << "the folder cannot be named in this code page";
    std::snprintf(settings.file, sizeof settings.file, "%s\\zumpley.ini", ansi.c_str());
    {
        std::ofstream out(wide / "zumpley.ini", std::ios::binary);
        out << "[Notes]\r\nowner=ann\r\n";
    }
    settings.pending_mode = 2;
    settings.pending_timer = 275;
    ASSERT_TRUE(settings_save());
    const std::string text = slurp(wide / "zumpley.ini");
    EXPECT_NE(text.find("owner=ann"), std::string::npos) << text;
    EXPECT_NE(text.find("Mode=2\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Timer=275\r\n"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(wide / "zumpley.new"));
    EXPECT_FALSE(std::filesystem::exists(wide / "zumpley.ini.new"));
}

// The longest folder the program keeps a full path for: its name with the
// separator and 13 more characters stays below MAX_PATH.
TEST_F(SettingsFile, SaveInTheLongestFolderAFullPathIsKeptFor) {
    const std::string base = ansi_name(folder);
    ASSERT_LT(base.size() + 10, 246u);
    std::string dir = base;
    std::filesystem::path wide = folder;
    // Folders of up to 60 characters until the name with its separator is 246 long.
    while (dir.size() + 1 < 246) {
        const std::size_t room = 246 - (dir.size() + 1) - 1;
        // Never leave a remainder too short for a name of its own.
        const std::size_t take = room <= 60 ? room : (room - 60 >= 2 ? 60 : 50);
        const std::string part(take, 'd');
        dir += "\\" + part;
        wide /= part;
    }
    ASSERT_EQ(dir.size() + 1, 246u);
    std::filesystem::create_directories(wide);
    std::snprintf(settings.file, sizeof settings.file, "%s\\zumpley.ini", dir.c_str());
    ASSERT_EQ(std::strlen(settings.file), 257u);
    settings.pending_timer = 400;
    ASSERT_TRUE(settings_save());
    EXPECT_NE(slurp(wide / "zumpley.ini").find("Timer=400\r\n"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(wide), std::filesystem::directory_iterator()),
              1);
}

// A file too large to be settings is never saved over: it stays exactly
// as it was, and the message says why.
TEST_F(SettingsFile, AFileTooLargeIsNotSavedOver) {
    const std::string large = "[Setup]\r\nMode=2\r\n" + std::string(settings_file_limit, ';');
    write(large);
    settings.pending_timer = 500;
    EXPECT_FALSE(settings_save());
    EXPECT_EQ(slurp(file), large);
    char message[1200];
    settings_save_message(message, sizeof message);
    EXPECT_NE(std::string(message).find("far too large"), std::string::npos) << message;
    EXPECT_NE(std::string(message).find(std::to_string(large.size()) + " bytes"), std::string::npos)
        << message;
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// A save meets another copy's save holding the lock: it waits for it, about
// two seconds at most, then says another copy is saving; once the lock is
// free the save goes through, and the lock goes with it.
TEST_F(SettingsFile, ASaveWaitsForAnotherCopysSave) {
    write("[Setup]\r\nMode=2\r\n");
    const std::string lock = ansi_name(folder / "zumpley.lck");
    HANDLE held = CreateFileA(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    settings.pending_timer = 500;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(settings_save());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(5));
    char message[1200];
    settings_save_message(message, sizeof message);
    EXPECT_NE(std::string(message).find("another copy of Zumpley"), std::string::npos) << message;
    EXPECT_EQ(slurp(file), "[Setup]\r\nMode=2\r\n");
    CloseHandle(held);
    EXPECT_TRUE(settings_save());
    EXPECT_NE(slurp(file).find("Timer=500\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.lck"));
}

TEST(ExeDirectory, EndsInTheSeparatorOfTheProgramsFolder) {
    char buffer[MAX_PATH] = {};
    exe_directory(nullptr, buffer);
    const std::string dir = buffer;
    ASSERT_FALSE(dir.empty());
#ifdef _WIN32
    EXPECT_EQ(dir.back(), '\\');
    // A folder the program may write keeps a new settings file.
    settings_reset();
    settings_path();
    EXPECT_EQ(std::string(settings.file), dir + "zumpley.ini");
#else
    EXPECT_EQ(dir.back(), '/');
#endif
}

#ifdef _WIN32
// In a program folder this user cannot write (Program Files), a new
// settings file goes to the user's %APPDATA%\\Zumpley, made on the first
// save; nothing is written beside the program.
TEST(SettingsPlace, AFolderThatCannotBeWrittenSendsTheSettingsToAppData) {
    const char* read_only = std::getenv("ZUMPLEY_READ_ONLY_PROGRAM_FOLDER");
    if (read_only == nullptr || std::strcmp(read_only, "1") != 0)
        GTEST_SKIP()
            << "runs where the program's folder cannot be written (as_another_user.sh --read-only-folder)";
    char dir[260] = {};
    exe_directory(nullptr, dir);
    const std::string beside = std::string(dir) + "zumpley.ini";
    char appdata[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata), S_OK);
    const std::string expected = std::string(appdata) + "\\Zumpley\\zumpley.ini";
    settings_and_stage_reset();
    stage.screen_width = 1024;
    stage.screen_height = 768;
    stage.cell_width = 60;
    stage.cell_height = 100;
    settings_path();
    EXPECT_EQ(std::string(settings.file), expected);
    settings_load();
    settings.pending_timer = 222;
    ASSERT_TRUE(settings_save());
    EXPECT_EQ(GetPrivateProfileIntA("Setup", "Timer", 0, expected.c_str()), 222u);
    EXPECT_EQ(GetFileAttributesA(beside.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing beside the program";
    DeleteFileA(expected.c_str());
}
#endif

}  // namespace
