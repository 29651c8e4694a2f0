// The record behind HRGN.
#pragma once

#include "gdi/objects.h"
#include "regions/bands.h"

struct HRGN__ {
    GdiHeader header{GdiKind::Region};
    std::vector<Band> bands;
};
