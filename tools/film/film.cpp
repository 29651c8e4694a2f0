// zumpley-film: runs Zumpley on the headless desktop for a given time and
// seed and writes an animated GIF of it at real speed: the character on a
// wallpaper, one picture every 50 ms of the program's own time. The frames
// go through ImageMagick's convert, which assembles and optimises the GIF.
//
//   zumpley-film --seconds 8 --seed 3 --mode 1 --size 480x300 --out film.gif
#include "engine/engine.h"
#include "shell/app_main.h"

#include <zumpley_headless.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Defaults stand for any option not given; frame_ms has no option. It is both the program time
// between pictures and, divided by 10, the GIF delay, so it should stay a multiple of 10.
struct FilmOptions {
    int seconds = 8;
    unsigned seed = 1;
    int mode = 1;
    int width = 480;
    int height = 300;
    int frame_ms = 50;
    std::string out = "zumpley-film.gif";
};

// Shared state: main sets it from the seed, and seeded_random advances it on each draw.
Random15Generator generator = {1};

int32_t seeded_random(void*) { return random15_next(generator); }

int program(void*) {
    app_reset();
    const int code =
        app_main(reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000)), SW_SHOWNORMAL);
    return code;
}

// A sky with soft bands over a meadow: calm enough that the character stands out.
std::vector<std::uint32_t> wallpaper(int w, int h) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t r, g, b;
            if (y < h * 2 / 3) {
                // Integer division cuts the sky into six flat bands, 0 to 5. With h 300 the sky is
                // 200 rows: row 0 is band 0 with red 120, row 199 is 1194 / 200 = band 5 with red
                // 190.
                const int band = (y * 6 / (h * 2 / 3));
                r = static_cast<std::uint32_t>(120 + band * 14);
                g = static_cast<std::uint32_t>(170 + band * 10);
                b = 235;
            } else {
                // Blocks of 7 by 5 pixels share a colour, and every ninth diagonal of blocks is
                // darker: x 0, y 225 gives 0 + 45, a multiple of 9, so it is a tuft.
                const bool tuft = ((x / 7 + y / 5) % 9) == 0;
                r = tuft ? 70 : 96;
                g = tuft ? 150 : 176;
                b = tuft ? 60 : 80;
            }
            // Packed as 0xRRGGBB, row by row from the top, the layout write_frame takes apart
            // again.
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                (r << 16) | (g << 8) | b;
        }
    return pixels;
}

// Reads option and value pairs into o, where a repeated option overwrites the earlier one. On
// false, o may already be partly changed.
bool parse(int argc, char** argv, FilmOptions* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (v == nullptr) return false;
        if (a == "--seconds")
            o->seconds = std::atoi(v);
        else if (a == "--seed")
            o->seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        else if (a == "--mode")
            o->mode = std::atoi(v);
        else if (a == "--size") {
            if (std::sscanf(v, "%dx%d", &o->width, &o->height) != 2) return false;
        } else if (a == "--out")
            o->out = v;
        else
            return false;
        // Steps over the value; the loop's own increment steps over the option.
        ++i;
    }
    // At 600 seconds and 50 ms a picture there are 12000 frames, which fits the five digits of the
    // frame names.
    return o->seconds > 0 && o->seconds <= 600 && o->width >= 200 && o->height >= 160 && o->width <= 4000 &&
           o->height <= 4000;
}

// Writes a binary PPM: a text header, then three bytes a pixel in the order red, green, blue, with
// no padding between rows.
bool write_frame(const std::filesystem::path& path, int w, int h, const std::vector<std::uint32_t>& screen) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << w << " " << h << "\n255\n";
    std::vector<char> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p =
                screen[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            row[static_cast<size_t>(x) * 3] = static_cast<char>((p >> 16) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(p & 0xFF);
        }
        file.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    // A failed open or write sets the stream's fail state, and later writes do not clear it, so it
    // is tested once here.
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    FilmOptions o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: zumpley-film [--seconds 1..600] [--seed N] [--mode 0|1|2] [--size WxH] [--out "
                     "FILE.gif]\n");
        return 2;
    }
    // The program reads its settings beside its executable: this tool's.
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    const std::filesystem::path ini = exe.parent_path() / "zumpley.ini";
    {
        // The inner block closes the file, so the settings are on disk before the program is
        // launched.
        std::ofstream file(ini, std::ios::binary);
        file << "[Setup]\r\nMode=" << o.mode << "\r\n";
    }
    // The random number gives each run its own directory, so the f*.ppm pattern below does not
    // pick up another run's frames.
    const std::filesystem::path frames =
        std::filesystem::temp_directory_path() / ("zumpley-film-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(frames);

    // Seed and source are set before the launch, so that the program's first draw already follows
    // the seed.
    generator.state = o.seed;
    random15_set_source(seeded_random, nullptr);
    zh_open(o.width, o.height, RGB(0, 0, 0));
    const std::vector<std::uint32_t> paper = wallpaper(o.width, o.height);
    zh_set_wallpaper_pixels(paper.data());
    // Any box the program shows is answered, so that the film never stops.
    zh_set_message_box_hook([](const ZhMessageBox&) { return ZhBoxAnswer{IDOK, 500}; });
    if (!zh_launch(program, nullptr)) {
        std::fprintf(stderr, "zumpley-film: the program could not be started\n");
        return 1;
    }
    const int count = o.seconds * 1000 / o.frame_ms;
    // The picture is taken before time moves on, so frame 0 shows the screen right after the
    // launch. The default 8 seconds give 8000 / 50 = 160 pictures.
    for (int i = 0; i < count; ++i) {
        char name[32];
        // Leading zeros make name order the same as time order: f00002 sorts before f00010.
        std::snprintf(name, sizeof name, "f%05d.ppm", i);
        if (!write_frame(frames / name, o.width, o.height, zh_screen())) {
            std::fprintf(stderr, "zumpley-film: could not write the frames to %s\n", frames.c_str());
            return 1;
        }
        zh_run(static_cast<std::uint32_t>(o.frame_ms));
    }
    int code = 0;
    const bool ended = zh_ended(&code);
    zh_close();
    std::error_code error;
    // With an error code passed in, a failed removal does not throw and the film is still made.
    std::filesystem::remove(ini, error);

    // convert counts the delay in hundredths of a second, so 50 ms becomes 5; loop 0 repeats
    // without end.
    const std::string command = "convert -delay " + std::to_string(o.frame_ms / 10) + " -loop 0 '" +
                                (frames / "f*.ppm").string() + "' -layers Optimize '" + o.out + "'";
    const int status = std::system(command.c_str());
    // Done before the status is looked at, so the frames go whether convert worked or not.
    std::filesystem::remove_all(frames, error);
    if (status != 0) {
        std::fprintf(stderr, "zumpley-film: convert (ImageMagick) failed; install the imagemagick package\n");
        return 1;
    }
    std::printf("zumpley-film: %d frames, %d s at real speed, seed %u, mode %d: %s%s\n", count, o.seconds,
                o.seed, o.mode, o.out.c_str(), ended ? " (the program ended early)" : "");
    return 0;
}
