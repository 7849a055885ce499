#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "KorvelFoundation/Collections/CappedCollection.hpp"

using korvel::CappedCollection;
using V = std::vector<int>;

TEST(CappedCollection, AppendTrimsTheOldest) {
    CappedCollection<int> c(3);
    for (int v : {1, 2, 3}) EXPECT_EQ(c.append(v), std::nullopt);
    EXPECT_EQ(c.append(4), 1);
    EXPECT_EQ(c.elements, (V{2, 3, 4}));
    EXPECT_EQ(c.append(V{5, 6, 7, 8}), (V{2, 3, 4, 5}));
    EXPECT_EQ(c.elements, (V{6, 7, 8}));
    EXPECT_EQ(c.append(V{}), V{});
}

TEST(CappedCollection, InsertingAtTheFrontOfAFullCollectionDropsTheNewElement) {
    CappedCollection<int> c{1, 2, 3};
    EXPECT_EQ(c.maxCount, 3);
    EXPECT_EQ(c.insert(0, 0), 0);
    EXPECT_EQ(c.elements, (V{1, 2, 3}));
    EXPECT_EQ(c.insert(V{8, 9}, 1), (V{1, 8}));
    EXPECT_EQ(c.elements, (V{9, 2, 3}));
}

TEST(CappedCollection, ZeroCapAndLoweredCap) {
    CappedCollection<int> none(0);
    EXPECT_EQ(none.append(1), 1);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.last(), std::nullopt);

    CappedCollection<int> c{1, 2, 3, 4, 5};
    c.maxCount = 2;
    EXPECT_EQ(c.count(), 5u);  // not trimmed until the next insertion
    EXPECT_EQ(c.append(6), 1);
    EXPECT_EQ(c.elements, (V{5, 6}));
    c.maxCount = 1;
    EXPECT_EQ(c.append(V{7}), (V{5, 6}));
    EXPECT_EQ(c.last(), 7);
    CappedCollection<int> literal{1, 2, 3, 4, 5};
    EXPECT_EQ(literal.append(6), 1);
    int total = 0;
    for (int v : literal) total += v;
    EXPECT_EQ(total, 20);
}
