// The settings file against what a user's disk may hold: contents no one
// wrote by hand, things that are not files, files the user may not write or
// read, links, saves killed part-way and saves whose steps fail. Each case
// runs the program's own load and the Options dialog's save in a child
// process (as another user where the case needs one), on the headless
// desktop, and records what the user sees: the values, the margin box, the
// save's message. The file on disk is checked afterwards.
#include "dialogs/options_dialog.h"
#include "kernel/file_faults.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "file_text.h"

#include <zumpley_headless.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace platform::kernel;

namespace {

constexpr uid_t other_uid = 65533;   // owns "another user's" file
constexpr uid_t nobody_uid = 65534;  // runs the program where a case needs a user other than root

const char margin_box[] = "Invalid Margin Values !";
const char save_box[] = "Could not save the settings to ";

std::string windows_form(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// What the user saw in one run: the values loaded, whether the margin box
// came, and the save through the Options dialog.
struct Seen {
    bool ran = false;  // the child got through the run: nothing blocked
    int32_t mode = 0, top = 0, bottom = 0, left = 0, right = 0, timer = 0;
    bool margin_box = false;
    bool dialog_closed = false;  // OK closed the dialog: the save went through
    char save_message[600] = {};
    char file[MAX_PATH] = {};     // the settings path the program chose
    int load_boxes = 0;           // message boxes the load showed
    char load_message[600] = {};  // the first of them
    long load_and_save_us = 0;    // how long the load and the save took
    long grown_kb = 0;            // how much the process's peak memory grew meanwhile
};

long peak_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The Options dialog as the user works it: a new speed, then OK; the box it
// shows, if any.
void save_through_dialog(Seen* seen) {
    open_options_dialog(nullptr);
    HWND dialog = zh_find("#32770", "Zumpley - Option");
    if (dialog == nullptr) return;
    SetDlgItemTextA(dialog, 1007, "321");
    const std::size_t before = zh_message_boxes().size();
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    const auto& boxes = zh_message_boxes();
    if (boxes.size() > before)
        std::snprintf(seen->save_message, sizeof seen->save_message, "%s", boxes[before].text.c_str());
    seen->dialog_closed = zh_find("#32770", "Zumpley - Option") == nullptr;
    if (!seen->dialog_closed) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The program's load and save of file, in a child process, as user (0: as
// this process is). A run that blocks is ended by the alarm and seen as not run.
Seen run_program(const std::string& file, uid_t user = 0, bool choose_path = false) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        alarm(20);
        Seen seen;
        if (user != 0 && (setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0)) _exit(3);
        zh_open(1024, 768, RGB(0, 128, 128));
        zh_set_message_box_hook([](const ZhMessageBox&) { return ZhBoxAnswer{IDOK, 0}; });
        app_instance = GetModuleHandleA(nullptr);
        settings_reset();
        stage = Stage{};
        stage.screen_width = 1024;
        stage.screen_height = 768;
        stage.cell_width = 60;
        stage.cell_height = 100;
        if (choose_path)
            settings_path();
        else
            std::snprintf(settings.file, sizeof settings.file, "%s", windows_form(file).c_str());
        std::snprintf(seen.file, sizeof seen.file, "%s", settings.file);
        const long peak_before = peak_kb();
        const auto start = std::chrono::steady_clock::now();
        settings_load();
        for (const ZhMessageBox& box : zh_message_boxes())
            seen.margin_box = seen.margin_box || box.text == margin_box;
        seen.load_boxes = static_cast<int>(zh_message_boxes().size());
        if (seen.load_boxes > 0)
            std::snprintf(seen.load_message, sizeof seen.load_message, "%s",
                          zh_message_boxes()[0].text.c_str());
        seen.mode = settings.mode;
        seen.timer = settings.timer;
        seen.top = stage.margins.top;
        seen.bottom = stage.margins.bottom;
        seen.left = stage.margins.left;
        seen.right = stage.margins.right;
        save_through_dialog(&seen);
        seen.load_and_save_us = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count());
        seen.grown_kb = peak_kb() - peak_before;
        zh_close();
        seen.ran = true;
        const ssize_t sent = write(ends[1], &seen, sizeof seen);
        _exit(sent == sizeof seen ? 0 : 4);
    }
    close(ends[1]);
    Seen seen;
    std::size_t got = 0;
    while (got < sizeof seen) {
        const ssize_t n = read(ends[0], reinterpret_cast<char*>(&seen) + got, sizeof seen - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof seen) return {};
    return seen;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class HostileSettings : public ::testing::Test {
public:
    std::string folder;
    std::string file;

protected:
    void SetUp() override {
        char pattern[] = "/tmp/zumpley-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        file = folder + "/zumpley.ini";
        // Another user may look in and add files, as in a shared folder.
        chmod(folder.c_str(), 0777);
    }
    void TearDown() override {
        set_file_fault(nullptr);
        std::error_code error;
        std::filesystem::permissions(folder, std::filesystem::perms::all, error);
        std::filesystem::remove_all(folder, error);
    }

public:
    // The table of things at the settings path: the cases this process runs
    // itself, or those that run the program as another user.
    void what_stands(bool other_users);
    void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

struct ContentCase {
    const char* what;
    std::string text;
    int32_t mode, top, bottom, left, right, timer;
    bool margin_box;
};

// Contents: read by the lenient rules, margins that do not fit zeroed with the
// box, and every other line kept by the save that follows.
TEST_F(HostileSettings, ContentsNoOneWroteByHand) {
    std::mt19937 random(20261222);
    std::string junk(4096, '\0');
    for (char& c : junk) {
        c = static_cast<char>(random() & 0xff);
        if (c == '\n' || c == '\r') c = '\0';
    }
    // Long lines, though the file stays within the size a settings file may have.
    const std::string ten_mb(30 * 1024, 'x');
    const ContentCase cases[] = {
        {"huge", "[Setup]\r\nMode=99999999999\r\nTimer=4294967295\r\nLeft Margin=2000\r\n", 1215752191, 0, 0,
         0, 0, -1, true},
        {"negative", "[Setup]\r\nMode=-1\r\nTop Margin=-5\r\nTimer=-20\r\n", -1, 0, 0, 0, 0, -20, true},
        {"non-numeric", "[Setup]\r\nMode=abc\r\nTimer=fast\r\nTop Margin=ten\r\n", 0, 0, 0, 0, 0, 0, false},
        {"30 KB lines",
         "[Setup]\r\nMode=2\r\nNote=" + ten_mb + "\r\nTimer=" + std::string(ten_mb.size(), ' ') + "90\r\n", 2,
         0, 0, 0, 0, 90, false},
        {"binary junk", junk, 1, 0, 0, 0, 0, 150, false},
        {"binary junk, then Setup", junk + "\n[Setup]\nMode=2\nRight Margin=30\n", 2, 0, 0, 0, 30, 150,
         false},
        {"byte-order mark", "\xef\xbb\xbf[Setup]\r\nMode=0\r\nBottom Margin=9\r\n", 0, 0, 9, 0, 0, 150,
         false},
        {"lone CR", "[Setup]\rMode=2\rTimer=77\rTop Margin=4\r", 2, 4, 0, 0, 0, 77, false},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.what);
        write(file, c.text);
        const Seen seen = run_program(file);
        ASSERT_TRUE(seen.ran);
        EXPECT_EQ(seen.mode, c.mode);
        EXPECT_EQ(seen.top, c.top);
        EXPECT_EQ(seen.bottom, c.bottom);
        EXPECT_EQ(seen.left, c.left);
        EXPECT_EQ(seen.right, c.right);
        EXPECT_EQ(seen.timer, c.timer);
        EXPECT_EQ(seen.margin_box, c.margin_box);
        EXPECT_TRUE(seen.dialog_closed) << seen.save_message;
        EXPECT_STREQ(seen.save_message, "");
        const std::string after = slurp(file);
        EXPECT_EQ(GetPrivateProfileIntA("Setup", "Timer", 0, windows_form(file).c_str()), 321u);
        EXPECT_EQ(count_of(after, "[Setup]"), 1u);
        // What was there before stays: the first line, the junk, the long note.
        const std::string first = c.text.substr(0, std::min<std::size_t>(c.text.find_first_of("\r\n"), 4096));
        EXPECT_EQ(after.compare(0, first.size(), first), 0);
        if (c.text.find(ten_mb) != std::string::npos) {
            EXPECT_NE(after.find("Note=" + ten_mb + "\r\n"), std::string::npos);
        }
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
    }
}

// What stands at the settings path, and how it is after the run.
struct TypeCase {
    const char* what;
    std::function<void(HostileSettings&)> make;
    uid_t user;        // 0: as the test runs; else needs root
    bool values_read;  // the file's values load (Mode=2), else the defaults
    bool saved;
    std::function<void(HostileSettings&)> check;  // the disk afterwards
};

// Things at the settings path: anything that is not a regular file reads as
// absent at once and refuses the save; a link stays a link and its target
// takes the values; a file the user may not write is refused and kept.
void HostileSettings::what_stands(bool other_users) {
    const std::string values = "[Setup]\r\nMode=2\r\nTimer=90\r\n";
    const std::string other = folder + "/other";
    const bool root = geteuid() == 0;
    const TypeCase cases[] = {
        {"FIFO", [](HostileSettings& t) { ASSERT_EQ(mkfifo(t.file.c_str(), 0666), 0); }, 0, false, false,
         [](HostileSettings& t) {
             struct stat st {};
             ASSERT_EQ(lstat(t.file.c_str(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"socket",
         [](HostileSettings& t) {
             const int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", t.file.c_str());
             ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(s);
         },
         0, false, false,
         [](HostileSettings& t) {
             struct stat st {};
             ASSERT_EQ(lstat(t.file.c_str(), &st), 0);
             EXPECT_TRUE(S_ISSOCK(st.st_mode));
         }},
        {"directory", [](HostileSettings& t) { std::filesystem::create_directory(t.file); }, 0, false, false,
         [](HostileSettings& t) { EXPECT_TRUE(std::filesystem::is_directory(t.file)); }},
        {"link to a device", [](HostileSettings& t) { std::filesystem::create_symlink("/dev/zero", t.file); },
         0, false, false,
         [](HostileSettings& t) { EXPECT_EQ(std::filesystem::read_symlink(t.file), "/dev/zero"); }},
        {"symlink",
         [&](HostileSettings& t) {
             std::filesystem::create_directory(other);
             t.write(other + "/real.ini", values);
             std::filesystem::create_symlink("other/real.ini", t.file);
         },
         0, true, true,
         [&](HostileSettings& t) {
             EXPECT_EQ(std::filesystem::read_symlink(t.file), "other/real.ini");
             EXPECT_NE(slurp(other + "/real.ini").find("Timer=321\r\n"), std::string::npos);
             EXPECT_EQ(names_in(other), std::vector<std::string>{"real.ini"});
         }},
        {"dangling symlink",
         [&](HostileSettings& t) {
             std::filesystem::create_directory(other);
             std::filesystem::create_symlink("other/real.ini", t.file);
         },
         0, false, true,
         [&](HostileSettings& t) {
             EXPECT_EQ(std::filesystem::read_symlink(t.file), "other/real.ini");
             EXPECT_NE(slurp(other + "/real.ini").find("Timer=321\r\n"), std::string::npos);
         }},
        {"read-only",
         [&](HostileSettings& t) {
             t.write(t.file, values);
             chmod(t.file.c_str(), 0444);
         },
         0, true, false,
         [&](HostileSettings& t) {
             EXPECT_EQ(slurp(t.file), values);
             EXPECT_EQ(std::filesystem::status(t.file).permissions(),
                       std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                           std::filesystem::perms::others_read);
         }},
        {"unreadable",
         [&](HostileSettings& t) {
             t.write(t.file, values);
             chmod(t.file.c_str(), 0);
         },
         root ? nobody_uid : 0, false, false,
         [&](HostileSettings& t) {
             chmod(t.file.c_str(), 0600);
             EXPECT_EQ(slurp(t.file), values);
         }},
        {"another user's file",
         [&](HostileSettings& t) {
             t.write(t.file, values);
             chmod(t.file.c_str(), 0644);
             ASSERT_EQ(chown(t.file.c_str(), other_uid, other_uid), 0);
         },
         nobody_uid, true, false,
         [&](HostileSettings& t) {
             EXPECT_EQ(slurp(t.file), values);
             struct stat st {};
             ASSERT_EQ(stat(t.file.c_str(), &st), 0);
             EXPECT_EQ(st.st_uid, other_uid);
         }},
        {"the user's own file in the same folder",
         [&](HostileSettings& t) {
             t.write(t.file, values);
             ASSERT_EQ(chown(t.file.c_str(), nobody_uid, nobody_uid), 0);
         },
         nobody_uid, true, true,
         [&](HostileSettings& t) {
             EXPECT_NE(slurp(t.file).find("Timer=321\r\n"), std::string::npos);
             struct stat st {};
             ASSERT_EQ(stat(t.file.c_str(), &st), 0);
             EXPECT_EQ(st.st_uid, nobody_uid);
         }},
    };
    int ran = 0;
    for (const TypeCase& c : cases) {
        if ((c.user != 0) != other_users) continue;
        ++ran;
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        chmod(folder.c_str(), 0777);
        c.make(*this);
        const Seen seen = run_program(file, c.user);
        ASSERT_TRUE(seen.ran) << "the run blocked or failed";
        EXPECT_EQ(seen.mode, c.values_read ? 2 : 1);
        EXPECT_EQ(seen.timer, c.values_read ? 90 : 150);
        EXPECT_FALSE(seen.margin_box);
        EXPECT_EQ(seen.dialog_closed, c.saved) << seen.save_message;
        if (c.saved) {
            EXPECT_STREQ(seen.save_message, "");
        } else {
            // Named as this system writes paths.
            const std::string message = seen.save_message;
            EXPECT_EQ(message.rfind(save_box + file, 0), 0u) << message;
            EXPECT_TRUE(message.rfind(save_box + file + ".", 0) == 0 ||
                        message.rfind(save_box + file + ",", 0) == 0)
                << message;
            // What is there, when it is no file at all.
            const std::string what = c.what;
            if (what == "FIFO" || what == "socket" || what == "link to a device") {
                EXPECT_NE(
                    message.find(file + " is not a regular file (a pipe, a socket or a device is there)"),
                    std::string::npos)
                    << message;
            }
            if (what == "directory") {
                EXPECT_NE(message.find(file + " is not a regular file (a folder is there)"),
                          std::string::npos)
                    << message;
            }
        }
        c.check(*this);
        const std::vector<std::string> names = names_in(folder);
        for (const std::string& name : names) EXPECT_TRUE(name == "zumpley.ini" || name == "other") << name;
    }
    EXPECT_GE(ran, other_users ? 2 : 7);
}

TEST_F(HostileSettings, WhatStandsAtTheSettingsPath) { what_stands(false); }

TEST_F(HostileSettings, WhatStandsAtTheSettingsPathForAnotherUser) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the program as uid " << nobody_uid
                     << " beside another user's file";
    what_stands(true);
}

// Six consistent values at a time: the save of generation n.
struct Generation {
    int32_t mode, top, bottom, left, right, timer;
    bool operator==(const Generation&) const = default;
};

Generation generation(int n) { return {n % 3, n % 7, n % 11, n % 13, n % 17, 100 + n}; }

Generation on_disk(const std::string& file) {
    const std::string name = windows_form(file);
    auto get = [&](const char* key) {
        return static_cast<int32_t>(GetPrivateProfileIntA("Setup", key, -1, name.c_str()));
    };
    return {get("Mode"),        get("Top Margin"),   get("Bottom Margin"),
            get("Left Margin"), get("Right Margin"), get("Timer")};
}

// Saves generation n into file, as the Options dialog saves.
bool save_generation_once(const std::string& file, int n) {
    settings_reset();
    std::snprintf(settings.file, sizeof settings.file, "%s", windows_form(file).c_str());
    const Generation g = generation(n);
    settings.pending_mode = g.mode;
    settings.pending_margins = Margins{g.left, g.top, g.right, g.bottom};
    settings.pending_timer = g.timer;
    return settings_save();
}

void save_generation(const std::string& file, int n) { _exit(save_generation_once(file, n) ? 0 : 1); }

// Saves killed at random moments, from a fixed seed: the file is always
// whole, with every value of one save, the old or the new; what the kills
// leave is only the save's own names, and the next save clears them.
TEST_F(HostileSettings, SavesKilledAtRandomMoments) {
    write(file, "; kept by every save\r\n[Setup]\r\n");
    const pid_t first = fork();
    if (first == 0) save_generation(file, 0);
    int status = 0;
    waitpid(first, &status, 0);
    ASSERT_EQ(on_disk(file), generation(0));
    // How long one whole save takes here, so that the kills fall inside one.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        const pid_t timed = fork();
        if (timed == 0) save_generation(file, 0);
        waitpid(timed, &status, 0);
    }
    const auto save_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count() /
        5;
    const std::set<std::string> owned = {"zumpley.ini", "zumpley.new",      ".zumpley.new.tmp",
                                         "zumpley.tmp", ".zumpley.tmp.tmp", "zumpley.lck"};
    std::mt19937 random(4242);
    std::uniform_int_distribution<long> delay(0, save_us + save_us / 4);
    Generation now = generation(0);
    int interrupted = 0, completed = 0;
    for (int n = 1; n <= 300; ++n) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_generation(file, n);
        const long wait_us = delay(random);
        if (wait_us > 0) usleep(static_cast<useconds_t>(wait_us));
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const Generation seen = on_disk(file);
        ASSERT_TRUE(seen == now || seen == generation(n))
            << "save " << n << " left a mixture, timer " << seen.timer;
        (seen == now ? interrupted : completed) += 1;
        now = seen;
        ASSERT_EQ(slurp(file).rfind("; kept by every save\r\n[Setup]\r\n", 0), 0u) << n;
        for (const std::string& name : names_in(folder))
            ASSERT_TRUE(owned.count(name) == 1) << "save " << n << " left " << name;
    }
    std::printf("one save: %ld us; %d saves killed before the file was replaced, %d after\n",
                static_cast<long>(save_us), interrupted, completed);
    EXPECT_GT(interrupted, 0);
    const pid_t last = fork();
    if (last == 0) save_generation(file, 1000);
    waitpid(last, &status, 0);
    EXPECT_EQ(on_disk(file), generation(1000));
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
}

struct FaultCase {
    const char* what;
    FileStep step;
    const char* name;  // the file the failing step concerns
    int skip;          // steps of that kind on that file that go through first
    int error;
};

FaultCase active_fault;
int fault_seen = 0;

int inject(FileStep step, const std::string& path) {
    if (step != active_fault.step || std::filesystem::path(path).filename() != active_fault.name) return 0;
    return fault_seen++ < active_fault.skip ? 0 : active_fault.error;
}

// Failures after the copy exists, through the kernel's seam: a write of the
// copy (a full disk), its read-back, the replacement of the file. Each is a
// failed save; the file is as it was, and no copy stays.
TEST_F(HostileSettings, FailuresAfterTheCopyExists) {
    const FaultCase cases[] = {
        {"the first key written", FileStep::Write, "zumpley.new", 1, ENOSPC},
        {"the last key written", FileStep::Write, "zumpley.new", 6, ENOSPC},
        {"the read-back", FileStep::Read, "zumpley.new", 0, EIO},
        {"the last read-back", FileStep::Read, "zumpley.new", 5, EIO},
        {"the replacement", FileStep::Replace, "zumpley.ini", 0, EIO},
    };
    const std::string before = "; mine\r\n[Setup]\r\nMode=0\r\nTimer=90\r\n";
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        write(file, before);
        settings_reset();
        std::snprintf(settings.file, sizeof settings.file, "%s", windows_form(file).c_str());
        settings.pending_timer = 500;
        active_fault = c;
        fault_seen = 0;
        set_file_fault(inject);
        EXPECT_FALSE(settings_save());
        set_file_fault(nullptr);
        EXPECT_GT(fault_seen, c.skip) << "the step was never reached";
        EXPECT_EQ(slurp(file), before);
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
        // And with the fault gone the same save goes through.
        EXPECT_TRUE(settings_save());
        EXPECT_NE(slurp(file).find("Timer=500\r\n"), std::string::npos);
    }
}

struct PlaceCase {
    const char* what;
    const char* xdg;   // $XDG_CONFIG_HOME below the scratch folder; null: unset
    const char* home;  // $HOME below the scratch folder
    const char* file;  // where the settings go, below the scratch folder
    bool saved;
};

// A program without a settings file beside it keeps a new one in the
// user's folder for settings, made on the first save, and never beside
// itself (a bin folder); messages name it as the system writes paths.
TEST_F(HostileSettings, NewSettingsGoToTheUsersFolder) {
    const PlaceCase cases[] = {
        {"XDG_CONFIG_HOME", "/config", "/home", "/config/zumpley/zumpley.ini", true},
        {"HOME", nullptr, "/home", "/home/.config/zumpley/zumpley.ini", true},
        {"a relative XDG_CONFIG_HOME", "relative", "/home", "/home/.config/zumpley/zumpley.ini", true},
        {"an empty XDG_CONFIG_HOME", "", "/home", "/home/.config/zumpley/zumpley.ini", true},
        {"a backslash in XDG_CONFIG_HOME", "/con\\fig", "/home", "/con\\fig/zumpley/zumpley.ini", true},
        {"a backslash in HOME", nullptr, "/ho\\me", "/ho\\me/.config/zumpley/zumpley.ini", true},
        {"a folder that cannot be made", "/blocker/config", "/home", "/blocker/config/zumpley/zumpley.ini",
         false},
    };
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved_xdg = xdg ? xdg : "";
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    char program[MAX_PATH] = {};
    exe_directory(nullptr, program);
    const std::string beside = std::string(program) + "zumpley.ini";
    ASSERT_FALSE(std::filesystem::exists(beside)) << "a settings file stands beside the test program";
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        write(folder + "/blocker", "a file, not a folder");
        if (c.xdg == nullptr)
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", c.xdg[0] == '/' ? (folder + c.xdg).c_str() : c.xdg, 1);
        setenv("HOME", (folder + c.home).c_str(), 1);
        const Seen seen = run_program("", 0, true);
        ASSERT_TRUE(seen.ran);
        const std::string expected = folder + c.file;
        EXPECT_EQ(std::string(seen.file), expected);
        EXPECT_EQ(seen.dialog_closed, c.saved) << seen.save_message;
        if (c.saved) {
            EXPECT_NE(slurp(expected).find("Timer=321\r\n"), std::string::npos);
            // Only the folders named: a '\\' in a name is no separator.
            EXPECT_EQ(names_in(folder).size(), 2u);
        } else {
            EXPECT_EQ(std::string(seen.save_message).rfind(save_box + expected + ".", 0), 0u)
                << seen.save_message;
        }
        EXPECT_FALSE(std::filesystem::exists(beside)) << "no settings file beside the program";
    }
    // A HOME that is empty or relative names no folder: the passwd entry's
    // home does. Only the path is asked for here, nothing is written there.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->pw_dir[0], '/');
    const std::string passwd_file = std::string(user->pw_dir) + "/.config/zumpley/zumpley.ini";
    for (const char* odd : {"", "relative/home", "."}) {
        SCOPED_TRACE(std::string("HOME=\"") + odd + "\"");
        unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", odd, 1);
        settings_reset();
        app_instance = GetModuleHandleA(nullptr);
        settings_path();
        EXPECT_EQ(std::string(settings.file), passwd_file);
    }
    if (xdg)
        setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
}

struct LargeCase {
    const char* what;
    std::function<void(const std::string& file)> make;
    bool read;  // within the size a settings file may have: its values load
};

// Files of every size and shape at the settings path: a load and a save
// take well under a second and a few megabytes whatever the file holds. One
// too large is read as absent, with one message at start-up, and a save
// leaves it exactly as it was and says why.
TEST_F(HostileSettings, LargeFilesAreReadOnceOrNotAtAll) {
    const std::string setup = "[Setup]\r\nMode=2\r\nTimer=90\r\n";
    std::mt19937 random(20270103);
    auto junk = [&](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xff);
        return bytes;
    };
    auto fill = [](const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    };
    const std::size_t limit = settings_file_limit;
    const LargeCase cases[] = {
        {"at the limit",
         [&](const std::string& f) { fill(f, setup + std::string(limit - setup.size(), ';')); }, true},
        {"one byte over",
         [&](const std::string& f) { fill(f, setup + std::string(limit + 1 - setup.size(), ';')); }, false},
        {"2 GB, sparse",
         [&](const std::string& f) {
             fill(f, setup);
             ASSERT_EQ(truncate(f.c_str(), off_t(2) << 30), 0);
         },
         false},
        {"one endless line", [&](const std::string& f) { fill(f, setup + std::string(10 << 20, 'x')); },
         false},
        {"an endless line within the limit",
         [&](const std::string& f) {
             fill(f, "[Setup]\r\nNote=" + std::string(limit - 64, 'x') + "\r\nMode=2\r\nTimer=90\r\n");
         },
         true},
        {"many sections within the limit",
         [&](const std::string& f) {
             std::string many;
             while (many.size() + 32 < limit) many += "[s" + std::to_string(many.size()) + "]\n";
             fill(f, many + setup);
         },
         true},
        {"many short lines within the limit",
         [&](const std::string& f) { fill(f, std::string(limit - setup.size(), '\n') + setup); }, true},
        {"many sections",
         [&](const std::string& f) {
             std::string many;
             while (many.size() < (1u << 20)) many += "[Setup]\nMode=2\n";
             fill(f, many);
         },
         false},
        {"binary junk", [&](const std::string& f) { fill(f, junk(1 << 20)); }, false},
        {"binary junk within the limit",
         [&](const std::string& f) { fill(f, junk(limit / 2) + "\n" + setup); }, true},
    };
    for (const LargeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        c.make(file);
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        const std::string bytes_before = before.st_size <= (16 << 20) ? slurp(file) : std::string();
        const Seen seen = run_program(file);
        ASSERT_TRUE(seen.ran) << "the run blocked or failed";
        std::printf("%-36s %8lld bytes: load and save %6ld us, %5ld KB more\n", c.what,
                    static_cast<long long>(before.st_size), seen.load_and_save_us, seen.grown_kb);
        EXPECT_LT(seen.load_and_save_us, 1000000)
            << "a load and a save took " << seen.load_and_save_us << " us";
#ifndef __SANITIZE_ADDRESS__
        // (The address sanitizer's own bookkeeping would be counted too.)
        EXPECT_LT(seen.grown_kb, 8 * 1024) << "the load and the save took " << seen.grown_kb << " KB";
#endif
        if (c.read) {
            EXPECT_EQ(seen.mode, 2);
            EXPECT_EQ(seen.timer, 90);
            EXPECT_EQ(seen.load_boxes, 0) << seen.load_message;
            EXPECT_TRUE(seen.dialog_closed) << seen.save_message;
            EXPECT_EQ(GetPrivateProfileIntA("Setup", "Timer", 0, windows_form(file).c_str()), 321u);
            continue;
        }
        EXPECT_EQ(seen.mode, 1);
        EXPECT_EQ(seen.timer, 150);
        EXPECT_EQ(seen.load_boxes, 1) << "one message at start-up";
        EXPECT_NE(std::string(seen.load_message)
                      .find("The settings file " + file + " is " + std::to_string(before.st_size) +
                            " bytes, far too large"),
                  std::string::npos)
            << seen.load_message;
        EXPECT_NE(std::string(seen.load_message).find("default settings"), std::string::npos);
        EXPECT_FALSE(seen.dialog_closed) << "the save refused";
        EXPECT_EQ(std::string(seen.save_message)
                      .rfind(save_box + file + ", because that file is " + std::to_string(before.st_size) +
                                 " bytes",
                             0),
                  0u)
            << seen.save_message;
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file is the same file";
        EXPECT_EQ(after.st_blocks, before.st_blocks) << "a sparse file stays sparse";
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        if (!bytes_before.empty()) {
            EXPECT_EQ(slurp(file), bytes_before);
        }
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
    }
}

// The bytes this process has read so far (/proc/self/io, "rchar").
long long bytes_read() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// The profile read takes a file once for all the keys of a load; a file
// changed in place since is read again.
TEST_F(HostileSettings, ALoadReadsTheFileOnce) {
    const std::string text = "[Setup]\r\nMode=2\r\nTimer=90\r\n; " + std::string(60000, 'x') + "\r\n";
    write(file, text);
    const std::string name = windows_form(file);
    settings_reset();
    std::snprintf(settings.file, sizeof settings.file, "%s", name.c_str());
    stage = Stage{1024, 768, 60, 100, {0, 0, 0, 0}};
    const long long before = bytes_read();
    ASSERT_GE(before, 0) << "no /proc/self/io";
    settings_load();
    const long long read = bytes_read() - before;
    EXPECT_EQ(settings.mode, 2);
    EXPECT_EQ(settings.timer, 90);
    EXPECT_GE(read, static_cast<long long>(text.size()));
    EXPECT_LT(read, 2 * static_cast<long long>(text.size())) << "six keys read " << read << " bytes";
    // Changed in place, the size the same: the next read sees the change,
    // by its times (a tick of the file system's clock later).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::fstream edit(file, std::ios::in | std::ios::out | std::ios::binary);
    edit.seekp(static_cast<std::streamoff>(std::string("[Setup]\r\nMode=").size()));
    edit << '0';
    edit.close();
    EXPECT_EQ(GetPrivateProfileIntA("Setup", "Mode", 9, name.c_str()), 0u);
}

// Two copies saving the same file at the same moment, over and over: every
// save succeeds (one waits for the other), and the file read at any moment
// holds one whole save.
TEST_F(HostileSettings, TwoCopiesSavingAtOnceBothSucceed) {
    write(file, "; kept by every save\r\n[Setup]\r\n");
    const int rounds = 200;
    auto saver = [&](int first) {
        const pid_t child = fork();
        if (child != 0) return child;
        alarm(120);
        int failures = 0;
        for (int n = first; n < first + rounds; ++n)
            if (!save_generation_once(file, n)) ++failures;
        _exit(failures > 250 ? 250 : failures);
    };
    const pid_t a = saver(1), b = saver(1001);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int looks = 0, mixtures = 0;
    for (;;) {
        int status = 0;
        const bool a_running = waitpid(a, &status, WNOHANG) == 0;
        if (!a_running) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of the first copy failed";
        }
        // The file as one read finds it, looked at in a copy of its own.
        write(folder + "-look", slurp(file));
        const Generation seen = on_disk(folder + "-look");
        const int n = seen.timer - 100;
        ++looks;
        if (!(n == -101 || seen == generation(n))) ++mixtures;
        if (!a_running) break;
    }
    int status = 0;
    ASSERT_EQ(waitpid(b, &status, 0), b);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of the second copy failed";
    EXPECT_EQ(mixtures, 0) << "of " << looks << " looks at the file";
    std::filesystem::remove(folder + "-look");
    const Generation last = on_disk(file);
    EXPECT_TRUE(last == generation(rounds) || last == generation(1000 + rounds));
    EXPECT_EQ(slurp(file).rfind("; kept by every save\r\n[Setup]\r\n", 0), 0u);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
}

// A save that meets another copy's save holding the lock for longer than
// it waits says so, and leaves the file alone.
TEST_F(HostileSettings, ASaveThatWaitsTooLongSaysWhy) {
    write(file, "[Setup]\r\nMode=2\r\nTimer=90\r\n");
    const std::string before = slurp(file);
    HANDLE held = CreateFileA(windows_form(folder + "/zumpley.lck").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto start = std::chrono::steady_clock::now();
    const Seen seen = run_program(file);
    const auto waited = std::chrono::steady_clock::now() - start;
    CloseHandle(held);
    ASSERT_TRUE(seen.ran);
    EXPECT_FALSE(seen.dialog_closed);
    EXPECT_NE(std::string(seen.save_message).find("another copy of Zumpley has been saving them"),
              std::string::npos)
        << seen.save_message;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(slurp(file), before);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
}

// What a save killed part-way leaves is gone at the next start, before any
// save; a copy another save holds right now is left to it.
TEST_F(HostileSettings, StaleCopiesAreClearedAtStartUp) {
    write(file, "[Setup]\r\nMode=2\r\nTimer=90\r\n");
    for (const char* stale : {"zumpley.new", ".zumpley.new.tmp", "zumpley.tmp", ".zumpley.tmp.tmp"})
        write(folder + "/" + stale, "[Setup]\r\nMode=0\r\n");
    settings_reset();
    std::snprintf(settings.file, sizeof settings.file, "%s", windows_form(file).c_str());
    stage = Stage{1024, 768, 60, 100, {0, 0, 0, 0}};
    settings_load();
    EXPECT_EQ(settings.mode, 2);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"zumpley.ini"});
    // The temporary of a copy being written, locked by the save that writes it.
    write(folder + "/.zumpley.new.tmp", "being written");
    const int fd = open((folder + "/.zumpley.new.tmp").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    settings_load();
    close(fd);
    EXPECT_TRUE(std::filesystem::exists(folder + "/.zumpley.new.tmp")) << "a temporary in use stays";
}

struct KeptCase {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool needs_root;
};

// A replaced settings file keeps its owner, its group and its mode.
TEST_F(HostileSettings, AReplacedFileKeepsItsOwnerGroupAndMode) {
    const KeptCase cases[] = {
        {"the user's, private", geteuid(), getegid(), 0600, false},
        {"the user's, for the group", geteuid(), getegid(), 0640, false},
        {"the user's, odd bits", geteuid(), getegid(), 0604, false},
        {"another owner and group", other_uid, other_uid, 0664, true},
        {"another group", geteuid(), other_uid, 0660, true},
    };
    int ran = 0;
    for (const KeptCase& c : cases) {
        if (c.needs_root && geteuid() != 0) continue;
        ++ran;
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        write(file, "[Setup]\r\nMode=2\r\n");
        ASSERT_EQ(chown(file.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        const Seen seen = run_program(file);
        ASSERT_TRUE(seen.ran);
        EXPECT_TRUE(seen.dialog_closed) << seen.save_message;
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_NE(slurp(file).find("Timer=321\r\n"), std::string::npos);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
    }
    EXPECT_GE(ran, 3);
}

}  // namespace
