/*
 * Tests SegmentFit and SegmentWalk, which both change a pair of integers in place. SegmentWalk
 * also returns the number of fractions it passes through. A pair is left alone when a value is
 * below two, and when its greatest common divisor is already one. Otherwise the pair grows into
 * the nearest coprime pair the walk reaches. The hand-made table and the exhaustive check over
 * 2–255 use the same closed formula for that growth.
 */
#include "engine/neighbour/segment.h"

#include <gtest/gtest.h>

#include <numeric>

TEST(SegmentFit, PageTable) {
    struct Case {
        int32_t x, y, fitX, fitY;
    };
    // Worked case: 6, 4 has a divisor of 2, so b = 3 and s = 2. The k below 2 with 3k + 1
    // divisible by 2 is 1, so the smaller value grows by 1 and the larger by (3 + 1) / 2 = 2,
    // giving 8, 5.
    for (const auto& [x, y, fitX, fitY] : {
             Case{0, 0, 0, 0},         Case{1, 5, 1, 5},         Case{0, 7, 0, 7},
             Case{3, 2, 3, 2},         Case{2, 3, 2, 3},         Case{7, 3, 7, 3},
             Case{2, 2, 3, 2},         Case{5, 5, 6, 5},         Case{4, 2, 5, 2},
             Case{2, 4, 2, 5},         Case{6, 4, 8, 5},         Case{4, 6, 5, 8},
             Case{10, 4, 13, 5},       Case{12, 8, 14, 9},       Case{8, 12, 9, 14},
             Case{100, 60, 102, 61},   Case{128, 64, 129, 64},   Case{255, 2, 255, 2},
             Case{255, 170, 257, 171}, Case{255, 255, 256, 255}, Case{254, 252, 380, 377},
         }) {
        int32_t gotX = x;
        int32_t gotY = y;
        SegmentFit(gotX, gotY);
        EXPECT_EQ(gotX, fitX) << x << ", " << y;
        EXPECT_EQ(gotY, fitY) << x << ", " << y;
    }
}

// The messages list the fractions each walk passes. 6, 4 ends on 8/5, its fitted pair. 7, 3 is
// already coprime and stays as it is, yet its walk still counts two fractions.
TEST(SegmentFit, WorkedWalksFormTheirMediants) {
    int32_t x = 6;
    int32_t y = 4;
    EXPECT_EQ(SegmentWalk(x, y), 3) << "3/2, 5/3, 8/5";
    x = 7;
    y = 3;
    EXPECT_EQ(SegmentWalk(x, y), 2) << "5/2, 7/3";
}

// These cases include both int32 extremes. SegmentWalk gets the value below two first; the swapped
// call gives SegmentFit that value second. Either call leaves both numbers and returns nothing
// counted.
TEST(SegmentFit, InputsBelowTwoPassThrough) {
    for (int32_t x : {-2147483647 - 1, -1, 0, 1}) {
        for (int32_t y : {-7, 0, 1, 2, 255, 2147483647}) {
            int32_t gotX = x;
            int32_t gotY = y;
            EXPECT_EQ(SegmentWalk(gotX, gotY), 0);
            EXPECT_EQ(gotX, x);
            EXPECT_EQ(gotY, y);
            gotX = y;
            gotY = x;
            SegmentFit(gotX, gotY);
            EXPECT_EQ(gotX, y);
            EXPECT_EQ(gotY, x);
        }
    }
}

// The properties of the walk, over every pair the page can give that takes part in it.
TEST(SegmentFit, EveryPairFromTwoTo255) {
    int32_t largest = 0;
    int32_t longestWalk = 0;
    for (int32_t x = 2; x <= 255; ++x) {
        for (int32_t y = 2; y <= 255; ++y) {
            int32_t fx = x;
            int32_t fy = y;
            const int32_t mediants = SegmentWalk(fx, fy);
            longestWalk = std::max(longestWalk, mediants);
            largest = std::max({largest, fx, fy});
            ASSERT_EQ(std::gcd(fx, fy), 1) << x << ", " << y;
            ASSERT_GE(fx, x);
            ASSERT_GE(fy, y);

            const int32_t big = std::max(x, y);
            const int32_t small = std::min(x, y);
            const int32_t d = std::gcd(big, small);
            // Grown values, in the larger-first frame of the walk.
            const int32_t grownBig = x >= y ? fx - x : fy - y;
            const int32_t grownSmall = x >= y ? fy - y : fx - x;
            // A coprime pair stays as it is. When the smaller value divides the larger, as in 4,
            // 2, only the larger grows by one: 5, 2.
            if (d == 1) {
                EXPECT_EQ(grownBig, 0) << x << ", " << y;
                EXPECT_EQ(grownSmall, 0) << x << ", " << y;
            } else if (d == small) {
                EXPECT_EQ(grownBig, 1) << x << ", " << y;
                EXPECT_EQ(grownSmall, 0) << x << ", " << y;
            } else {
                // b and s are coprime, so exactly one k below s satisfies k·b + 1 ≡ 0 (mod s). For
                // 254, 252 that k is 125 and the larger value grows by 126, giving 380, 377.
                const int32_t b = big / d;
                const int32_t s = small / d;
                int32_t expectedB = 0;
                for (int32_t k = 1; k < s; ++k)
                    if ((k * b + 1) % s == 0) expectedB = k;
                EXPECT_EQ(grownSmall, expectedB) << x << ", " << y;
                EXPECT_EQ(grownBig, (expectedB * b + 1) / s) << x << ", " << y;
            }
        }
    }
    // 380 comes from 254, 252; it is also the table's largest entry.
    EXPECT_EQ(largest, 380);
    EXPECT_LE(longestWalk, 254);
}
