/*
 * Builds the one colour table shared by the character inks and the review inks, so pixels of
 * either kind resolve through the same palette.
 */
#include "palette.h"

namespace art {

Palette character_palette() {
    Palette p;
    // The enumerators are the table positions, so a colour follows its ink when an enum is
    // reordered. Components must lie in 0 to 255, because the cast keeps only the low eight bits.
    auto set = [&](int i, int r, int g, int b) {
        p.entries[std::size_t(i)] = Rgb{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
    };
    // Unused entries stay black, well away from the key colour.
    set(Key, 0, 255, 0);
    set(Outline, 44, 28, 58);
    set(Fur, 255, 146, 72);
    set(FurShade, 226, 108, 52);
    set(Belly, 255, 228, 178);
    set(EyeWhite, 255, 255, 255);
    set(Pupil, 36, 24, 48);
    set(Cheek, 255, 118, 132);
    set(MouthInside, 140, 32, 56);
    set(Tongue, 255, 112, 124);
    set(Shoe, 64, 96, 210);
    set(Sole, 236, 236, 246);
    set(Deck, 206, 54, 70);
    set(DeckEdge, 120, 40, 60);
    set(Wheel, 252, 210, 64);
    set(Bulb, 255, 214, 60);
    set(Mark, 70, 120, 250);
    set(Shine, 255, 255, 255);
    set(Streak, 150, 170, 220);
    set(Backdrop, 232, 238, 246);
    set(Floor, 196, 204, 220);
    set(LabelInk, 60, 60, 80);
    set(Rule, 210, 216, 228);
    set(FilmBlack, 0, 0, 0);
    set(FilmWhite, 255, 255, 255);
    set(FilmGrey, 128, 128, 128);
    return p;
}

}  // namespace art
