// Nothing is allocated per tick or per paint: the program runs for a long
// while on the headless desktop, in each display mode, walking and carried,
// while every allocation made on its thread is counted and traced back to
// the program's own code or to the Win32 call it was made in.
#include "shell/app_main.h"

#include "allocation_counter.h"

#include "engine/engine.h"

#include <zumpley_headless.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace {

thread_local bool on_program_thread = false;
std::atomic<bool> counting{false};
std::atomic<long> own_allocations{0};
std::atomic<long> platform_allocations{0};
thread_local bool classifying = false;
// Blocks the program holds from guarded_alloc, and what a reset left.
std::atomic<long> held_blocks{0};
std::atomic<long> held_after_reset{0};
std::atomic<bool> engine_after_reset{false};
// Set by a test: the next allocation made for the dialog registry fails.
std::atomic<bool> fail_registry_entry{false};

// The program's own functions that run on every tick and paint. An
// allocation whose nearest caller outside the allocator is one of these is
// the program's; one made further down, inside a Win32 call, is the
// platform's, and is reported apart.
// clang-format off
const char* const own_functions[] = {
    "move_sprite_window", "capture_background", "compose_frame", "draw_cell", "overlay_keyed",
    "mask_bit", "apply_window_shape", "region_for_image", "window_tick", "paint_sprite_window",
    "sprite_window_proc", "app_main", "dialog_dispatch", "open_popup_menu", "run_menu_command",
    "engine_step", "engine_drag_tick", "engine_drag_move", "engine_pick_up", "engine_drop",
    "publish_frame", "choose_next",
};
// clang-format on

bool skipped(const char* name) {
    return std::strncmp(name, "_ZNSt", 5) == 0 || std::strncmp(name, "_ZNKSt", 6) == 0 ||
           std::strncmp(name, "_ZSt", 4) == 0 || std::strncmp(name, "_Zn", 3) == 0 ||
           std::strncmp(name, "__wrap_", 7) == 0 || std::strncmp(name, "__real_", 7) == 0 ||
           std::strncmp(name, "zumpley_count_", 14) == 0 || std::strncmp(name, "_ZN9__gnu_cxx", 13) == 0;
}

bool made_by_program() {
    void* frames[16];
    const int n = backtrace(frames, 16);
    for (int i = 1; i < n; ++i) {
        Dl_info info = {};
        if (dladdr(frames[i], &info) == 0 || info.dli_sname == nullptr || skipped(info.dli_sname)) continue;
        int status = 0;
        char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        std::string name = status == 0 && plain ? plain : info.dli_sname;
        std::free(plain);
        const std::string bare = name.substr(0, name.find('('));
        for (const char* own : own_functions)
            if (bare == own) return true;
        return false;
    }
    return false;
}

// True when the allocation under way was asked for by the dialog registry.
bool for_dialog_registry() {
    void* frames[10];
    const int n = backtrace(frames, 10);
    for (int i = 1; i < n; ++i) {
        Dl_info info = {};
        if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr &&
            std::strstr(info.dli_sname, "dialog_register") != nullptr)
            return true;
    }
    return false;
}

}  // namespace

extern "C" [[gnu::noinline]] void zumpley_count_allocation() {
    if (!on_program_thread || !counting.load() || classifying) return;
    classifying = true;
    if (made_by_program())
        own_allocations.fetch_add(1);
    else
        platform_allocations.fetch_add(1);
    classifying = false;
}

// Every operator new (allocation_counter.h) is classified here.
extern "C" [[gnu::noinline]] bool zumpley_count_new(std::size_t, bool) {
    zumpley_count_allocation();
    return true;
}

namespace {

void note_allocation() { zumpley_count_allocation(); }

int program(void*) {
    on_program_thread = true;
    app_reset();
    held_after_reset = held_blocks.load();
    engine_after_reset = behaviour_engine != nullptr;
    return app_main(reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000)), SW_SHOWNORMAL);
}

std::filesystem::path settings_file() {
    return std::filesystem::canonical("/proc/self/exe").parent_path() / "zumpley.ini";
}

}  // namespace

[[maybe_unused]] const bool hooked = (set_allocation_hook(zumpley_count_new), true);

// The program's own C allocations (and the platform's), through the linker.
extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* p, std::size_t size);
void* __wrap_malloc(std::size_t size) {
    if (!classifying) note_allocation();
    if (on_program_thread && fail_registry_entry.load() && !classifying) {
        classifying = true;
        const bool refuse = for_dialog_registry();
        classifying = false;
        if (refuse) {
            fail_registry_entry = false;
            return nullptr;
        }
    }
    return __real_malloc(size);
}
// The program's own heap, through the linker: every caller of guarded_alloc
// and guarded_free outside their own file.
void* __real__Z13guarded_allocm(std::size_t size);
void __real__Z12guarded_freePv(void* memory);
void* __wrap__Z13guarded_allocm(std::size_t size) {
    void* memory = __real__Z13guarded_allocm(size);
    if (memory != nullptr) held_blocks.fetch_add(1);
    return memory;
}
void __wrap__Z12guarded_freePv(void* memory) {
    if (memory != nullptr) held_blocks.fetch_sub(1);
    __real__Z12guarded_freePv(memory);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
    note_allocation();
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* p, std::size_t size) {
    note_allocation();
    return __real_realloc(p, size);
}
}

namespace {

class Allocations : public ::testing::TestWithParam<int> {};

TEST_P(Allocations, NoneWhileTheCharacterWandersAndIsCarried) {
    zh_open(1024, 768, RGB(0, 96, 128));
    {
        std::ofstream file(settings_file(), std::ios::binary);
        file << "[Setup]\r\nMode=" << GetParam() << "\r\n";
    }
    ASSERT_TRUE(zh_launch(program, nullptr));
    zh_run(3000);  // start-up and the first frames of every kind are behind us
    HWND sprite = zh_find("ZumpleyWClass", "Zumpley");
    ASSERT_NE(sprite, nullptr);

    {
        void* warm[4];
        backtrace(warm, 4);  // loads what the backtraces need, before counting
    }
    // ModeRegionLive makes a region of many strips at every change of picture
    // inside the platform, each traced here: a shorter run keeps it quick.
    const std::uint32_t scale = GetParam() == 2 ? 8 : 1;
    counting = true;
    zh_run(60000 / scale);  // 400 ticks
    RECT r = {};
    for (const ZhWindow& w : zh_windows())
        if (w.window == sprite) r = w.rect;
    zh_mouse_move(r.left + 30, r.top + 50);
    zh_mouse_down(ZH_LEFT);
    for (int i = 0; i < static_cast<int>(100 / scale); ++i) {
        zh_mouse_move(r.left + 30 + (i % 20) * 7, r.top + 50 + (i % 13) * 5);
        zh_run(50);
    }
    zh_mouse_up(ZH_LEFT);
    zh_run(30000 / scale);
    counting = false;

    EXPECT_EQ(own_allocations.load(), 0) << "allocations by the program's own code while it ran";
    std::printf("display mode %d: %ld allocations inside Win32 calls over the run\n", GetParam(),
                platform_allocations.load());
    // ModeNormal touches no region after start-up: nothing at all is allocated.
    // The region modes make and free region objects at every change of
    // picture; the platform recycles their room, so only a shape larger than
    // any seen before may still grow it, a few times at most, never per tick.
    if (GetParam() == 0) {
        EXPECT_EQ(platform_allocations.load(), 0) << "allocations inside Win32 calls in ModeNormal";
    } else {
        EXPECT_LE(platform_allocations.load(), 32) << "allocations inside Win32 calls in a region mode";
    }
    int code = -1;
    EXPECT_FALSE(zh_ended(&code));
    zh_close();
    std::error_code error;
    std::filesystem::remove(settings_file(), error);
}

INSTANTIATE_TEST_SUITE_P(EachDisplayMode, Allocations, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Mode" + std::to_string(info.param);
                         });

// No memory for the About dialog's registry entry: the main window goes, and
// the dialog with it, which must neither delete what an earlier opening drew
// with a second time nor go on setting itself up.
TEST(OutOfMemory, WhenTheAboutDialogRegistersEndsTheProgramWithOneBox) {
    zh_open(1024, 768, RGB(0, 96, 128));
    {
        std::ofstream file(settings_file(), std::ios::binary);
        file << "[Setup]\r\nMode=0\r\nTop Margin=300\r\nBottom Margin=300\r\nLeft Margin=400\r\n"
                "Right Margin=500\r\n";
    }
    zh_set_message_box_hook([](const ZhMessageBox&) { return ZhBoxAnswer{IDOK, 0}; });
    ASSERT_TRUE(zh_launch(program, nullptr));
    zh_run(1000);
    HWND sprite = zh_find("ZumpleyWClass", "Zumpley");
    ASSERT_NE(sprite, nullptr);
    const auto open_about = [&] {
        RECT r = {};
        GetWindowRect(sprite, &r);
        zh_mouse_move(r.left + 30, r.top + 50);
        zh_mouse_down(ZH_RIGHT);
        zh_mouse_up(ZH_RIGHT);
        zh_run(100);
        zh_key('A');
        zh_run(300);
    };
    // Opened and closed once: the first opening's handles are deleted.
    open_about();
    HWND about = zh_find("#32770", "About Zumpley");
    ASSERT_NE(about, nullptr);
    zh_key(VK_ESCAPE);
    zh_run(300);
    ASSERT_EQ(zh_find("#32770", "About Zumpley"), nullptr);
    ASSERT_TRUE(zh_message_boxes().empty());

    fail_registry_entry = true;
    open_about();
    EXPECT_FALSE(fail_registry_entry.load()) << "the registry was never asked";
    zh_run(1000);
    std::vector<std::string> texts;
    for (const ZhMessageBox& box : zh_message_boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Out of memory"});
    int code = -1;
    EXPECT_TRUE(zh_ended(&code));
    EXPECT_EQ(code, 0);
    zh_close();
    std::error_code error;
    std::filesystem::remove(settings_file(), error);
}

// Every start in this process frees what the one before it made, even when
// that one was abandoned with its windows and the About dialog open: right
// after the reset nothing the program allocated is held, and no engine.
TEST(RepeatedStarts, LeakNothing) {
    for (int round = 0; round < 4; ++round) {
        zh_open(1024, 768, RGB(0, 96, 128));
        {
            std::ofstream file(settings_file(), std::ios::binary);
            file << "[Setup]\r\nMode=" << (round % 3 == 0 ? 1 : round % 3 == 1 ? 2 : 0) << "\r\n";
        }
        zh_set_message_box_hook([](const ZhMessageBox&) { return ZhBoxAnswer{IDOK, 0}; });
        ASSERT_TRUE(zh_launch(program, nullptr));
        zh_run(1500);
        if (round > 0) {
            EXPECT_EQ(held_after_reset.load(), 0)
                << "blocks still held from the start before round " << round;
            EXPECT_FALSE(engine_after_reset.load()) << "an engine left from the start before round " << round;
        }
        HWND sprite = zh_find("ZumpleyWClass", "Zumpley");
        ASSERT_NE(sprite, nullptr);
        RECT r = {};
        GetWindowRect(sprite, &r);
        zh_mouse_move(r.left + 30, r.top + 50);
        zh_mouse_down(ZH_RIGHT);
        zh_mouse_up(ZH_RIGHT);
        zh_run(100);
        zh_key('A');
        zh_run(300);
        EXPECT_NE(zh_find("#32770", "About Zumpley"), nullptr);
        EXPECT_GT(held_blocks.load(), 0) << "the About dialog's registry entry";
        zh_close();
    }
    std::error_code error;
    std::filesystem::remove(settings_file(), error);
}

}  // namespace
