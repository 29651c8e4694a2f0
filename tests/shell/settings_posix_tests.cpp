// The save on files only a POSIX system lets a test make: a settings file
// that cannot even be examined, and the bare file name, which the profile
// calls take from the configuration folder the environment names.
#include "shell/settings.h"
#include "file_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class SettingsPosix : public ::testing::Test {
protected:
    std::filesystem::path folder;

    void SetUp() override {
        folder = std::filesystem::current_path() /
                 ("settings-posix-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        settings_reset();
        stage = Stage{};
        stage.screen_width = 1024;
        stage.screen_height = 768;
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

// A file whose existence cannot be told (a link that leads back to itself)
// is not a missing file: the save must not start an empty copy and put it
// in the file's place.
TEST_F(SettingsPosix, AFileThatCannotBeExaminedIsLeftAsItWas) {
    const std::filesystem::path file = folder / "zumpley.ini";
    std::filesystem::create_symlink("zumpley.ini", file);
    std::string name = file.string();
    for (char& c : name)
        if (c == '/') c = '\\';
    std::snprintf(settings.file, sizeof settings.file, "%s", name.c_str());
    settings.pending_timer = 500;
    EXPECT_FALSE(settings_save());
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(std::filesystem::read_symlink(file), "zumpley.ini");
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.new"));
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.ini.new"));
}

class BareName : public SettingsPosix {
protected:
    std::string saved_home;
    bool had_home = false;

    void SetUp() override {
        SettingsPosix::SetUp();
        if (const char* home = std::getenv("XDG_CONFIG_HOME")) {
            had_home = true;
            saved_home = home;
        }
        setenv("XDG_CONFIG_HOME", folder.string().c_str(), 1);
        std::snprintf(settings.file, sizeof settings.file, "zumpley.ini");
    }
    void TearDown() override {
        if (had_home)
            setenv("XDG_CONFIG_HOME", saved_home.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        SettingsPosix::TearDown();
    }
};

TEST_F(BareName, SaveWritesTheSixKeysAndKeepsOtherLines) {
    {
        std::ofstream out(folder / "zumpley.ini", std::ios::binary);
        out << "[Notes]\r\nowner=ann\r\n[Setup]\r\nTimer=90\r\n";
    }
    settings.pending_mode = 2;
    settings.pending_margins = Margins{1, 2, 3, 4};
    settings.pending_timer = 250;
    ASSERT_TRUE(settings_save());
    const std::string text = slurp(folder / "zumpley.ini");
    EXPECT_NE(text.find("[Notes]\r\nowner=ann\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Timer=250\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Mode=2\r\n"), std::string::npos) << text;
    settings_load();
    EXPECT_EQ(settings.mode, 2);
    EXPECT_EQ(settings.timer, 250);
    EXPECT_EQ(stage.margins.top, settings.pending_margins.top);
}

TEST_F(BareName, AFailedSaveSaysSo) {
    std::filesystem::create_directory(folder / "zumpley.ini");
    settings.pending_timer = 500;
    EXPECT_FALSE(settings_save());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "zumpley.ini"));
}

// A copy left in the configuration folder by an earlier failure goes, and
// the save leaves no copy of its own.
TEST_F(BareName, SaveGoesThroughACopyBesideTheFile) {
    {
        std::ofstream out(folder / "zumpley.ini", std::ios::binary);
        out << "[Notes]\r\nowner=ann\r\n";
        std::ofstream stale(folder / "zumpley.new", std::ios::binary);
        stale << "[Setup]\r\nstale=1\r\n";
    }
    settings.pending_timer = 300;
    ASSERT_TRUE(settings_save());
    const std::string text = slurp(folder / "zumpley.ini");
    EXPECT_NE(text.find("owner=ann"), std::string::npos) << text;
    EXPECT_NE(text.find("Timer=300\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("stale"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(folder / "zumpley.new"));
}

// The copy is written whole, so a value of any length elsewhere in the file
// does not stand in the way of the save.
TEST_F(BareName, ALongValueInTheFileDoesNotStopTheSave) {
    const std::string note(400, 'n');
    {
        std::ofstream out(folder / "zumpley.ini", std::ios::binary);
        out << "[Setup]\r\nMode=" << note << "\r\n";
    }
    settings.pending_mode = 2;
    ASSERT_TRUE(settings_save());
    const std::string text = slurp(folder / "zumpley.ini");
    EXPECT_NE(text.find("Mode=2\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(note), std::string::npos);
}

TEST_F(BareName, AMissingConfigurationFolderIsMade) {
    const std::filesystem::path config = folder / "new" / "config";
    setenv("XDG_CONFIG_HOME", config.string().c_str(), 1);
    settings.pending_timer = 120;
    ASSERT_TRUE(settings_save());
    EXPECT_NE(slurp(config / "zumpley.ini").find("Timer=120\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(config / "zumpley.new"));
}

struct FolderCase {
    std::size_t length;  // of the configuration folder's name
    bool by_copy;        // the full paths of file and copy fit in 259 characters
};

// Up to 247 characters the folder with "\zumpley.ini" fits, and the save goes
// through a copy; beyond, it writes in place and, holding a value it could
// not put back, leaves the file alone.
TEST_F(BareName, AFolderTooLongForTheFullPathsIsWrittenInPlace) {
    const std::size_t base = folder.string().size();
    ASSERT_LT(base + 10, 247u);
    for (const FolderCase c : {FolderCase{247, true}, FolderCase{248, false}}) {
        std::filesystem::path config = folder;
        std::size_t length = base;
        while (length < c.length) {
            const std::size_t room = c.length - length - 1;
            const std::size_t take = room <= 60 ? room : (room - 60 >= 2 ? 60 : 50);
            config /= std::string(take, 'd');
            length += take + 1;
        }
        ASSERT_EQ(config.string().size(), c.length);
        std::filesystem::create_directories(config);
        setenv("XDG_CONFIG_HOME", config.string().c_str(), 1);
        const std::string before = "[Setup]\r\nMode=" + std::string(400, 'n') + "\r\n";
        {
            std::ofstream out(config / "zumpley.ini", std::ios::binary);
            out << before;
        }
        settings.pending_mode = 2;
        EXPECT_EQ(settings_save(), c.by_copy) << c.length;
        const std::string text = slurp(config / "zumpley.ini");
        if (c.by_copy)
            EXPECT_NE(text.find("Mode=2\r\n"), std::string::npos) << c.length;
        else
            EXPECT_EQ(text, before) << c.length;
        EXPECT_FALSE(std::filesystem::exists(config / "zumpley.new")) << c.length;
    }
}

// Where the folder cannot be named at all, the save still reaches the file
// the profile calls use, in place.
TEST_F(BareName, AFolderThatCannotBeNamedIsWrittenInPlace) {
    const std::filesystem::path config = folder / "a\\b";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.string().c_str(), 1);
    settings.pending_timer = 450;
    ASSERT_TRUE(settings_save());
    EXPECT_NE(slurp(config / "zumpley.ini").find("Timer=450\r\n"), std::string::npos);
}

}  // namespace
