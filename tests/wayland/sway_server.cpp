// sway's start and end, and the clients that talk to it.
#include "sway_server.h"

#include "screen_reading.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace wltest {
namespace {

using Clock = std::chrono::steady_clock;
// exec_compositor spells the same number out in the words it gives setpriv, so the two must change
// together, or the folders would belong to another user than the compositor's.
constexpr uid_t kUnprivileged = 65534;

// A failed stat counts as no socket, so an entry that vanishes between the folder listing and this
// check is simply passed over.
bool is_socket(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The Wayland and IPC sockets sway made in its runtime folder.
void find_sockets(SwayServer& server) {
    // With an error code given, a folder that cannot be opened yields an empty loop instead of an
    // exception. start_sway calls this again on each poll until both names are filled in.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(server.runtime_dir, error)) {
        const std::string name = entry.path().filename().string();
        // libwayland puts a lock file such as wayland-1.lock beside the socket wayland-1. Both
        // match the prefix below, and the file type tells them apart.
        if (!is_socket(entry.path().string())) continue;
        // The display is kept as a bare name, which clients join to XDG_RUNTIME_DIR; the IPC
        // socket is kept as a whole path, as SWAYSOCK and `swaymsg -s` take it.
        if (name.rfind("wayland-", 0) == 0) server.socket = name;
        if (name.rfind("sway-ipc.", 0) == 0) server.ipc_socket = entry.path().string();
    }
}

constexpr const char* kCursorTheme = "zumpley-test-invisible";

// A cursor theme whose cursors are one see-through pixel: the cursor is
// drawn into the output, and screenshots show only the windows, as on X11.
// The Xcursor file: a header, one table entry, one image chunk of 1 x 1.
bool write_invisible_cursor_theme(const std::string& folder) {
    const std::string cursors = folder + "/icons/" + kCursorTheme + "/cursors";
    std::error_code error;
    std::filesystem::create_directories(cursors, error);
    if (error) return false;
    const uint32_t image_type = 0xfffd0002u, nominal = 24;
    // The header is 4 words, or 16 bytes, and the table entry 3 words, or 12 bytes, so the chunk
    // starts at 16 + 12 = 28. The chunk's own header is 9 words, hence its 36, and with the pixel
    // the file has 17 words, or 68 bytes. A word added or taken away shifts these numbers.
    const uint32_t words[] = {
        0x72756358u, 16,         0x10000u, 1,  // "Xcur", header size, version, entries
        image_type,  nominal,    28,           // the entry: the image at byte 28
        36,          image_type, nominal,  1, 1,
        1,           0,          0,        0, 0x00000000u  // its chunk: 1 x 1, hot spot 0,0; the pixel
    };
    for (const char* name : {"left_ptr", "default", "arrow", "top_left_arrow"}) {
        std::ofstream out(cursors + "/" + name, std::ios::binary);
        for (uint32_t w : words) {
            // The format is little-endian, so the low byte goes first whatever the machine:
            // 0x72756358 is written as 58 63 75 72, which reads "Xcur".
            const char bytes[4] = {char(w & 0xff), char(w >> 8 & 0xff), char(w >> 16 & 0xff),
                                   char(w >> 24 & 0xff)};
            out.write(bytes, 4);
        }
        // A stream that could not be opened stays failed through the writes, so this check can
        // wait until after the loop.
        if (!out) return false;
    }
    // The umask may have closed these to other users, and sway may run as another user than the
    // one writing here. Folders also need the execute bit to be entered. The iterator does not
    // return the folder it starts from, hence the separate chmod after the loop.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "/icons", error))
        chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    chmod((folder + "/icons").c_str(), 0755);
    return true;
}

// Polls, because waitpid itself takes no timeout. The result is the exit status, or 128 plus the
// signal's number, so 143 after SIGTERM (15). -1 means that the deadline passed or that the pid
// cannot be waited for. With any other result the process is reaped, and its pid must not be used
// again.
int wait_pid_until(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 || Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Gives at most the last 1500 bytes, and an empty text when there is no log to open.
std::string log_tail(const SwayServer& server) {
    std::ifstream in(server.folder + "/sway.log");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

}  // namespace

bool make_compositor_folder(const std::string& name, std::string& folder, std::string& runtime_dir,
                            std::string& why) {
    std::string path = "/tmp/zumpley-" + name + "-XXXXXX";
    // mkdtemp writes the letters it chose over the six X in place, so it needs the string's own
    // writable buffer.
    if (!mkdtemp(path.data())) {
        why = "no temporary folder for " + name;
        return false;
    }
    // Set before the steps that can still fail, so that after a false the caller can remove the
    // folder through end_compositor.
    folder = path;
    // mkdtemp makes the folder with mode 0700, which would shut user 65534 out when root made it.
    chmod(folder.c_str(), 0755);
    runtime_dir = folder + "/run";
    mkdir(runtime_dir.c_str(), 0700);
    if (getuid() == 0 && chown(runtime_dir.c_str(), kUnprivileged, kUnprivileged) != 0) {
        why = "could not hand " + name + "'s runtime folder to user 65534";
        return false;
    }
    return true;
}

void exec_compositor(const std::string& folder, const std::string& runtime_dir,
                     const std::vector<std::string>& extra, const std::vector<std::string>& args) {
    // Clearing first keeps the variables of the desktop the tests run on away from the compositor.
    // The PATH set next is also the one execvp searches below.
    clearenv();
    setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
    // putenv keeps the pointer and makes no copy, so the strings of `extra` must live until execvp
    // replaces the process.
    for (const std::string& variable : extra) putenv(const_cast<char*>(variable.c_str()));
    // _exit rather than exit: the forked copy must not run the tests' exit handlers or flush their
    // buffered output a second time.
    if (chdir(folder.c_str()) != 0) _exit(126);
    // A test that dies leaves no compositor behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::vector<const char*> argv;
    // Linux drops the parent-death signal when a process changes its user, so the prctl above
    // would not last here, and setpriv is told to set it anew. setpriv then turns into the command
    // by exec, so the pid that fork gave the parent stays the compositor's.
    if (getuid() == 0)
        for (const char* word :
             {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--pdeathsig=KILL"})
            argv.push_back(word);
    for (const std::string& word : args) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    execvp(argv[0], const_cast<char**>(argv.data()));
    _exit(127);
}

// Lays out the config, cursor theme and log, then forks and polls sway every 20 ms. After most
// failures the folder is still there, and a child that ended has been reaped, so the caller still
// owes a stop_sway; only the timeout calls it here.
bool start_sway(SwayServer& server, const SwayOptions& options, std::string& why) {
    if (!make_compositor_folder("sway", server.folder, server.runtime_dir, why)) return false;
    const std::string config = server.folder + "/config";
    {
        // The braces around this stream close it, so the config is written out before sway reads
        // it.
        std::ofstream out(config);
        out << "xwayland disable\n"
            << "output HEADLESS-1 resolution " << options.width << "x" << options.height << " scale "
            << options.scale
            << "\n"
            // A window of a test fills the output: its own coordinates are the output's.
            << "default_border none\ndefault_floating_border none\nfocus_follows_mouse no\n"
            << "seat * xcursor_theme " << kCursorTheme << " 24\n";
    }
    chmod(config.c_str(), 0644);
    if (!write_invisible_cursor_theme(server.folder)) {
        why = "could not write the test cursor theme";
        return false;
    }
    // sway's log, which the user it runs as must be able to write.
    const std::string log = server.folder + "/sway.log";
    { std::ofstream touch(log); }
    if (getuid() == 0 && chown(log.c_str(), kUnprivileged, kUnprivileged) != 0) {
        why = "could not hand sway's log to user 65534";
        return false;
    }
    // Headless outputs and the pixman software renderer let sway run without a screen or a GPU,
    // and the third variable lets wlroots start with no input device.
    const std::vector<std::string> extra = {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                            "WLR_LIBINPUT_NO_DEVICES=1",
                                            "XCURSOR_PATH=" + server.folder + "/icons"};
    const pid_t pid = fork();
    if (pid < 0) {
        why = "fork failed";
        return false;
    }
    if (pid == 0) {
        const int log_fd = open(log.c_str(), O_WRONLY | O_APPEND);
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        dup2(log_fd, 1);
        dup2(log_fd, 2);
        // This never returns, so the child cannot run on into the parent's code below.
        exec_compositor(server.folder, server.runtime_dir, extra, {"sway", "-c", config});
    }
    server.pid = pid;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
        int status = 0;
        // This waitpid also reaps the child, so the pid is forgotten at once: a later stop_sway
        // must not signal a number the system may have given to another process.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            server.pid = -1;
            why = "sway ended at its start: " + log_tail(server);
            return false;
        }
        find_sockets(server);
        if (!server.socket.empty() && !server.ipc_socket.empty()) {
            const auto outputs = swaymsg(server, {"-t", "get_outputs", "-r"});
            // sway reports the output's logical width, which is the mode divided by the scale:
            // 1600 device pixels at scale 2 are looked for as 800.
            const std::string size = "\"width\": " + std::to_string(options.width / options.scale);
            if (outputs.status == 0 && outputs.out.find("HEADLESS-1") != std::string::npos &&
                outputs.out.find(size) != std::string::npos) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The log is read before stop_sway, which deletes the folder it lies in.
    why = "sway did not answer within 15 s: " + log_tail(server);
    stop_sway(server);
    return false;
}

void kill_sway(SwayServer& server) {
    // kill with a pid of -1 signals every process the caller may signal, so an unset pid must not
    // get past this line.
    if (server.pid <= 0) return;
    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
}

void end_compositor(pid_t& pid, std::string& folder) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        // A negative result means that SIGTERM did not end it in time. SIGKILL cannot be caught,
        // so the wait after it needs no deadline.
        if (wait_pid_until(pid, Clock::now() + std::chrono::seconds(3)) < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    // Checked apart from the pid, because after kill_sway the pid is already -1 while the folder
    // is still to be removed.
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        folder.clear();
    }
}

void stop_sway(SwayServer& server) { end_compositor(server.pid, server.folder); }

sessiontest::ChildEnvironment sway_environment(const SwayServer& server) {
    sessiontest::ChildEnvironment env = sessiontest::desktop_free_environment();
    // The values are copied from `server` as it stands now, so the socket names must have been
    // found before this is called.
    env.set.push_back("XDG_RUNTIME_DIR=" + server.runtime_dir);
    env.set.push_back("WAYLAND_DISPLAY=" + server.socket);
    env.set.push_back("SWAYSOCK=" + server.ipc_socket);
    env.set.push_back("XCURSOR_PATH=" + server.folder + "/icons");
    env.set.push_back(std::string("XCURSOR_THEME=") + kCursorTheme);
    env.set.push_back("XCURSOR_SIZE=24");
    return env;
}

x11test::CommandResult swaymsg(const SwayServer& server, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"swaymsg", "-s", server.ipc_socket};
    argv.insert(argv.end(), args.begin(), args.end());
    return sessiontest::run_in(argv, sway_environment(server));
}

bool set_output(const SwayServer& server, const std::vector<std::string>& args, int logical_width) {
    std::vector<std::string> command{"output", "HEADLESS-1"};
    command.insert(command.end(), args.begin(), args.end());
    if (swaymsg(server, command).status != 0) return false;
    const std::string width = "\"width\": " + std::to_string(logical_width);
    // 100 tries 20 ms apart: about 2 s of sleep, plus the time the swaymsg runs take.
    for (int i = 0; i < 100; ++i) {
        const auto outputs = swaymsg(server, {"-t", "get_outputs", "-r"});
        const auto rect = outputs.out.find("\"rect\"");
        // The two positions are equal when the first width after "rect" is the wanted one. A
        // search of the whole text could stop at a mode instead: going from scale 2 back to 1 with
        // a mode 800 wide, 800 may already stand there while the rect still says 400.
        if (rect != std::string::npos && outputs.out.find(width, rect) == outputs.out.find("\"width\"", rect))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool set_output_power(const SwayServer& server, bool on) {
    if (swaymsg(server, {"output", "HEADLESS-1", "dpms", on ? "on" : "off"}).status != 0) return false;
    const std::string wanted = std::string("\"dpms\": ") + (on ? "true" : "false");
    // 25 tries 20 ms apart, so a switch that does not take costs about half a second of sleep.
    for (int i = 0; i < 25; ++i) {
        if (swaymsg(server, {"-t", "get_outputs", "-r"}).out.find(wanted) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool grim_screenshot(const SwayServer& server, x11test::Screenshot& shot) {
    const auto r = sessiontest::run_in({"grim", "-t", "ppm", "-"}, sway_environment(server));
    return r.status == 0 && sessiontest::parse_ppm(r.out, shot);
}

}  // namespace wltest
