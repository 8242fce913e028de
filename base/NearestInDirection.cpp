#include "base/NearestInDirection.h"

#include <cstdlib>

namespace spatial {

int NearestInDirection(const std::vector<Box>& boxes, size_t from, Direction direction) {
    if (from >= boxes.size()) return -1;
    // Doubled centres: whole numbers for boxes of odd size.
    const Box& start = boxes[from];
    const long fromX = static_cast<long>(start.left) + start.right;
    const long fromY = static_cast<long>(start.top) + start.bottom;
    int best = -1;
    long bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i == from) continue;
        const long dx = static_cast<long>(boxes[i].left) + boxes[i].right - fromX;
        const long dy = static_cast<long>(boxes[i].top) + boxes[i].bottom - fromY;
        long along = 0, across = 0;
        switch (direction) {
            case Direction::Left: along = -dx; across = dy; break;
            case Direction::Right: along = dx; across = dy; break;
            case Direction::Up: along = -dy; across = dx; break;
            case Direction::Down: along = dy; across = dx; break;
        }
        if (along <= 0) continue;
        const long score = along + 2 * std::labs(across);
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

}  // namespace spatial
