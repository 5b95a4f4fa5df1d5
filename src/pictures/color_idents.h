#pragma once
#include <optional>
#include <string_view>

#include <tobrix/platform/types.h>

namespace tobrix {

// The colour of one of the 49 colour names (clBlack .. clWhite, the 27 system
// colours, clNone, clDefault), matched without regard to ASCII letter case; none for
// any other name. System colours come back as 0x80000000 plus their index.
std::optional<TColor> IdentToColor(std::string_view name);

} // namespace tobrix
