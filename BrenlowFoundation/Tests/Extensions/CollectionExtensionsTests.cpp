/*
 * Checks the sequence helpers for splitting, moving, filtering, bounded lookup and averaging, each
 * on small vectors built in place. Edge input has defined results throughout: chunk sizes below
 * one give no chunks, offsets outside the vector give nullopt, and averages of nothing are zero.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BrenlowFoundation/Extensions/CollectionExtensions.hpp"

using namespace brenlow;

TEST(CollectionExtensions, Chunks) {
    using V = std::vector<std::vector<char>>;
    const std::vector<char> five{'a', 'b', 'c', 'd', 'e'};
    // The last chunk holds the remainder, and a size above the length gives a single chunk.
    EXPECT_EQ(chunked(five, 2), (V{{'a', 'b'}, {'c', 'd'}, {'e'}}));
    EXPECT_EQ(chunked(five, 10), (V{five}));
    EXPECT_EQ(chunked(std::vector<char>{'a', 'b', 'c'}, 2), (V{{'a', 'b'}, {'c'}}));
    EXPECT_EQ(chunked(std::vector<char>{}, 2), V{});
    EXPECT_EQ(chunked(five, 0), V{});
    EXPECT_EQ(chunked(five, -1), V{});
}

TEST(CollectionExtensions, MovingCompactingAndDeduplicating) {
    std::vector<char> abc{'a', 'b', 'c'};
    // The target is the index the element has after the move: 'a' goes from 0 to 2 and ends up
    // last.
    moveElement(abc, 0, 2);
    EXPECT_EQ(abc, (std::vector<char>{'b', 'c', 'a'}));
    abc = {'a', 'b', 'c'};
    moveElement(abc, 2, 0);
    EXPECT_EQ(abc, (std::vector<char>{'c', 'a', 'b'}));
    EXPECT_EQ(compacted(std::vector<std::optional<int>>{1, std::nullopt, 3, std::nullopt}), (std::vector<int>{1, 3}));
    std::vector<int> numbers{3, 1, 3, 2, 1};
    // The first occurrence stays and the order is kept. This form returns a new vector, while
    // removeDuplicates changes its argument.
    EXPECT_EQ(removingDuplicates(numbers), (std::vector<int>{3, 1, 2}));
    removeDuplicates(numbers);
    EXPECT_EQ(numbers, (std::vector<int>{3, 1, 2}));
}

TEST(CollectionExtensions, SafeAccess) {
    const std::vector<char> abc{'a', 'b', 'c'};
    EXPECT_EQ(safeElementAtOffset(abc, 1), 'b');
    EXPECT_EQ(safeElementAtOffset(abc, 3), std::nullopt);
    EXPECT_EQ(safeElementAtOffset(abc, -1), std::nullopt);
    EXPECT_EQ(safeSubscript(abc, 5), std::nullopt);
    EXPECT_EQ(lastOffset(abc), 2);
    EXPECT_EQ(lastOffset(std::vector<int>{}), -1);
}

TEST(CollectionExtensions, SumsAndAverages) {
    EXPECT_EQ(sum(std::vector<int>{1, 2, 3}), 6);
    EXPECT_EQ(average(std::vector<int>{1, 2}), 1.5);
    EXPECT_EQ(average(std::vector<int>{}), 0.0);
    // Integer division truncates towards zero: 3 / 2 gives 1, and -3 / 2 gives -1, not -2.
    EXPECT_EQ(integerAverage(std::vector<int>{1, 2}), 1);
    EXPECT_EQ(integerAverage(std::vector<int>{-1, -2}), -1);
    EXPECT_EQ(integerAverage(std::vector<int>{}), 0);
    EXPECT_EQ(floatingAverage(std::vector<double>{1.0, 2.0}), 1.5);
    EXPECT_EQ(floatingAverage(std::vector<float>{}), 0.0f);
}
