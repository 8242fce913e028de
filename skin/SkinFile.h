// Reads a skin file: an INI-style text with the sections [Skin] (Name,
// Version=1), [Colors] (every colour of Palette as #RRGGBB) and [Metrics]
// (every metric, an integer within its range). Anything missing or
// malformed rejects the whole file, so a skin is applied fully or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "skin/Palette.h"

namespace skin {

// Files above this size are not skin files.
constexpr std::size_t kMaxSkinFileBytes = 16 * 1024;

std::optional<Palette> ParseSkin(std::string_view text);

}  // namespace skin
