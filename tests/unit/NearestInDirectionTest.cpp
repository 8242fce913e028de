// The arrow keys' step between boxes on a plane (the map's region labels).
#include <gtest/gtest.h>

#include <vector>

#include "base/NearestInDirection.h"

namespace {

using spatial::Box;
using spatial::Direction;

Box At(int x, int y) { return Box{x, y, x + 10, y + 6}; }

// A centre with a box in each direction, one farther out straight ahead to
// the right, and one off to the side that is nearer than that one.
//
//            1
//      3     0     2        5
//                     4
//            6
const std::vector<Box> kPlane = {
    At(100, 100),  // 0 the centre
    At(100, 60),   // 1 above
    At(140, 100),  // 2 right, straight ahead
    At(60, 100),   // 3 left
    At(150, 140),  // 4 right and well below: nearer along, farther across
    At(220, 100),  // 5 far right
    At(100, 160),  // 6 below
};

TEST(NearestInDirection, EachArrowFindsTheBoxAheadOfTheOneItStartsFrom) {
    const struct {
        size_t from;
        Direction direction;
        int expected;
    } cases[] = {
        {0, Direction::Up, 1},    {0, Direction::Down, 6},   {0, Direction::Left, 3},  {0, Direction::Right, 2},
        {2, Direction::Right, 5},  // past 4, which lies more across than along
        {1, Direction::Up, -1},    {5, Direction::Right, -1}, {3, Direction::Left, -1},  // the edges
        {6, Direction::Up, 0},    {6, Direction::Right, 4},  {4, Direction::Up, 2},
        {7, Direction::Up, -1},  // out of range
    };
    for (const auto& c : cases)
        EXPECT_EQ(spatial::NearestInDirection(kPlane, c.from, c.direction), c.expected)
            << "from " << c.from << " direction " << static_cast<int>(c.direction);
}

TEST(NearestInDirection, ABoxLevelWithTheStartIsNeitherAboveNorBelowIt) {
    const std::vector<Box> row = {At(0, 0), At(30, 0), At(60, 0)};
    EXPECT_EQ(spatial::NearestInDirection(row, 1, Direction::Up), -1);
    EXPECT_EQ(spatial::NearestInDirection(row, 1, Direction::Down), -1);
    EXPECT_EQ(spatial::NearestInDirection(row, 0, Direction::Right), 1);
    EXPECT_EQ(spatial::NearestInDirection({At(0, 0)}, 0, Direction::Right), -1);
}

}  // namespace
