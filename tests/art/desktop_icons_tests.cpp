// The desktop icons: committed as drawn, each drawn at its own size (not an
// enlargement of a smaller one), and filling its square.
#include "bmp_read.h"
#include "outputs.h"
#include "palette.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the desktop icons from two sides. The first test compares the PNG files in the resource
// folder byte for byte with what the generator returns and reads the size back from each file's
// header. The second draws each icon again as palette indices and looks at coverage, transparency,
// outline and its difference from the next smaller size.
const std::string dir = ZUMPLEY_RESOURCES_DIR;

// Big-endian, the byte order of PNG integers. Does no bounds check: the caller makes sure that at
// + 3 is inside the buffer.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
           b[at + 3];
}

TEST(DesktopIcons, CommittedAsDrawnAtEveryThemeSize) {
    const std::vector<art::OutputFile> files = art::desktop_icon_files();
    ASSERT_EQ(files.size(), 7u);
    std::size_t i = 0;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const art::OutputFile& f = files[i++];
        EXPECT_EQ(f.name, "icons/zumpley-" + std::to_string(size) + ".png");
        const std::vector<std::uint8_t> committed = read_file(dir + "/" + f.name);
        ASSERT_FALSE(committed.empty()) << f.name << " is missing: run zumpley-art resources";
        EXPECT_TRUE(committed == f.bytes) << f.name << " differs from what the generator draws";
        // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, so the reads up to offset
        // 23 below stay in bounds.
        ASSERT_GT(committed.size(), 33u);
        EXPECT_EQ(std::string(committed.begin() + 12, committed.begin() + 16), "IHDR");
        EXPECT_EQ(be32(committed, 16), std::uint32_t(size));
        EXPECT_EQ(be32(committed, 20), std::uint32_t(size));
    }
}

// Nearest-neighbour enlargement of `small` to `size`.
art::IndexedImage enlarged(const art::IndexedImage& small, int size) {
    art::IndexedImage big(size, size, 0);
    // Integer division rounds down, so the source index stays below the small size: from 16 to 24,
    // column 5 takes 5 * 16 / 24 = 3.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            big.at(x, y) = small.at(x * small.width / size, y * small.height / size);
    return big;
}

TEST(DesktopIcons, EachSizeIsDrawnForItself) {
    int previous = 0;
    for (int size : art::desktop_icon_sizes) {
        const art::IndexedImage icon = art::desktop_icon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // Start values for an empty icon: with nothing painted the width x1 - x0 + 1 comes to
        // -size and fails the check below.
        int painted = 0, x0 = size, x1 = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t v = icon.at(x, y);
                EXPECT_LT(v, art::InkCount) << "only the character's inks, never a blend";
                if (v != art::Key) {
                    ++painted;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                }
            }
        EXPECT_EQ(icon.at(0, 0), art::Key) << size << ": the corners are transparent";
        // At size 16 this asks for at least 86 painted pixels, and the next check for a span of at
        // least 10 columns.
        EXPECT_GT(painted, size * size / 3) << size << ": the character fills its square";
        EXPECT_GE(x1 - x0 + 1, size * 2 / 3) << size;
        if (previous) {
            const art::IndexedImage blown_up = enlarged(art::desktop_icon(previous), size);
            int differ = 0;
            for (std::size_t i = 0; i < icon.pixels.size(); ++i)
                differ += icon.pixels[i] != blown_up.pixels[i];
            EXPECT_GT(differ, 0) << size << " is the " << previous << " pixel icon enlarged";
        }
        // An outline one pixel wide somewhere: the edges are drawn at this size.
        bool thin_outline = false;
        // Starts at 1 and stops one short so that x - 1 and x + 1 stay inside the row. Only left
        // and right neighbours count; the break leaves the inner loop and the flag ends the outer
        // one.
        for (int y = 1; y + 1 < size && !thin_outline; ++y)
            for (int x = 1; x + 1 < size; ++x)
                if (icon.at(x, y) == art::Outline && icon.at(x - 1, y) != art::Outline &&
                    icon.at(x + 1, y) != art::Outline) {
                    thin_outline = true;
                    break;
                }
        if (size <= 48) {
            EXPECT_TRUE(thin_outline) << size << ": small icons keep a one-pixel outline";
        }
        previous = size;
    }
}

}  // namespace
