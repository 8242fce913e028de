// Which of a set of boxes lies next in a direction from one of them: the
// arrow keys move a keyboard focus this way between controls spread over a
// plane (the map's region labels).
#pragma once

#include <cstddef>
#include <vector>

namespace spatial {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

enum class Direction { Left, Right, Up, Down };

// The index of the box nearest to boxes[from] in direction, measured between
// centres. Only boxes whose centre lies strictly that way count; a step
// across the direction weighs twice a step along it, so that a box ahead
// wins over a nearer one far off to the side. -1 when none lies that way
// (or from is out of range); of equal ones the first.
int NearestInDirection(const std::vector<Box>& boxes, size_t from, Direction direction);

}  // namespace spatial
