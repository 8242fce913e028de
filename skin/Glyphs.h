// Small shapes the skin draws on several kinds of control.
#pragma once

#include <windows.h>

#include "skin/Theme.h"

namespace skin {

enum class Direction { Up, Down, Left, Right };

// A filled triangle pointing in direction, centred in rect.
void DrawArrow(HDC dc, const Theme& theme, const RECT& rect, Direction direction, Colour colour);

}  // namespace skin
