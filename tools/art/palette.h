// The character's colours. Index 0 is the key colour and no other entry
// equals it, so a character pixel can never read as background.
#pragma once

#include "image.h"

namespace art {

enum Ink : std::uint8_t {
    Key = 0,
    Outline,
    Fur,
    FurShade,
    Belly,
    EyeWhite,
    Pupil,
    Cheek,
    MouthInside,
    Tongue,
    Shoe,
    Sole,
    Deck,
    DeckEdge,
    Wheel,
    Bulb,
    Mark,
    Shine,
    Streak,
    InkCount
};

// Colours of the review renders only (never in the resources' character cells).
enum ReviewInk : std::uint8_t {
    Backdrop = 200,
    Floor,
    LabelInk,
    Rule,
    FilmBlack,
    FilmWhite,
    FilmGrey,
};

Palette character_palette();

}  // namespace art
