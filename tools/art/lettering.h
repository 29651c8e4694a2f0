// The title "Zumpley" in round, fat strokes for the About dialog's logo.
#pragma once

#include "image.h"

namespace art {

// 236 x 89, on black (index 0), colours of the character palette.
IndexedImage title_logo();

}  // namespace art
