// The settings file through the real profile calls and real files: the
// margin test, the lenient reads at start-up, and the save that writes all
// six keys or leaves the file as it was.
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder of its own beside the test program, named in the profile calls'
// own form ('\' separators work in both builds).
class SettingsFile : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::filesystem::path file;

    void SetUp() override
    {
        folder = std::filesystem::current_path() /
                 ("settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "zumpley.ini";
        settings_reset();
        std::string name = file.string();
        for (char& c : name)
            if (c == '/')
                c = '\\';
        ASSERT_LT(name.size(), sizeof settings.file);
        std::snprintf(settings.file, sizeof settings.file, "%s", name.c_str());
        stage = Stage{};
        stage.screen_width = 1024;
        stage.screen_height = 768;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    void write(const std::string& text)
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
};

struct FitCase {
    int32_t top, left, bottom, right;
    bool fits;
};

TEST_F(SettingsFile, MarginsFitOnTheScreenInWideArithmetic)
{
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
    for (const FitCase& c : cases)
        EXPECT_EQ(margins_fit(c.top, c.left, c.bottom, c.right), c.fits)
            << c.top << " " << c.left << " " << c.bottom << " " << c.right;
}

struct LoadCase {
    const char* text;
    int32_t mode, top, bottom, left, right, timer;
};

TEST_F(SettingsFile, LoadReadsSixKeysWithTheirDefaults)
{
    const LoadCase cases[] = {
        {"", 1, 0, 0, 0, 0, 150},
        {"[Setup]\r\nMode=0\r\n", 0, 0, 0, 0, 0, 150},
        {"[Setup]\r\nMode=7\r\nTimer=0\r\n", 7, 0, 0, 0, 0, 0},
        {"[Setup]\r\nTop Margin=10\r\nBottom Margin=20\r\nLeft Margin=30\r\nRight Margin=40\r\nTimer=90\r\n", 1, 10,
         20, 30, 40, 90},
        {"[Other]\r\nMode=2\r\n", 1, 0, 0, 0, 0, 150},
        {"[Setup]\r\nMode=-3\r\nTimer=-20\r\n", -3, 0, 0, 0, 0, -20},
    };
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

TEST_F(SettingsFile, LoadWithoutAFileCreatesNone)
{
    settings_load();
    EXPECT_EQ(settings.mode, 1);
    EXPECT_EQ(settings.timer, 150);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SettingsFile, SaveWritesAllSixKeysInOrder)
{
    settings.pending_mode = 2;
    settings.pending_margins.top = 1;
    settings.pending_margins.bottom = 2;
    settings.pending_margins.left = 3;
    settings.pending_margins.right = 4;
    settings.pending_timer = 250;
    ASSERT_TRUE(settings_save());
    EXPECT_EQ(slurp(file), "[Setup]\r\nMode=2\r\nTop Margin=1\r\nBottom Margin=2\r\nLeft Margin=3\r\n"
                           "Right Margin=4\r\nTimer=250\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.ini.new"));
}

TEST_F(SettingsFile, SaveReplacesValuesInPlaceAndKeepsOtherLines)
{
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
        if (c == '/')
            c = '\\';
    std::snprintf(settings.file, sizeof settings.file, "%s", name.c_str());
    settings_load();
    EXPECT_EQ(settings.mode, 1);
    EXPECT_EQ(settings.timer, 300);
}

TEST_F(SettingsFile, AFailedSaveSaysSoAndLeavesNothingHalfWritten)
{
    // A folder where the file belongs: no write can succeed.
    std::filesystem::create_directory(file);
    settings.pending_timer = 500;
    EXPECT_FALSE(settings_save());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.ini.new"));
}

TEST_F(SettingsFile, AFailedSaveKeepsTheOldFileWhole)
{
    write("[Setup]\r\nTimer=90\r\n");
    // The copy cannot be made where it goes: a folder holds its name.
    std::filesystem::create_directory(folder / "zumpley.ini.new");
    std::filesystem::create_directory(folder / "zumpley.ini.new" / "keep");
    settings.pending_timer = 500;
    EXPECT_FALSE(settings_save());
    EXPECT_EQ(slurp(file), "[Setup]\r\nTimer=90\r\n");
}

TEST(ExeDirectory, EndsInTheSeparatorOfTheProgramsFolder)
{
    char buffer[260] = {};
    exe_directory(nullptr, buffer);
    const std::string dir = buffer;
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    settings_reset();
    settings_path();
    EXPECT_EQ(std::string(settings.file), dir + "zumpley.ini");
}

}  // namespace
