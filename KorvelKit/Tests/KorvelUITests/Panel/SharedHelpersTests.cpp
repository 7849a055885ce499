#include <gtest/gtest.h>

#include "KorvelUI/Panel/WindowPosition.hpp"
#include "KorvelUI/UniquePublished.hpp"

namespace korvel {
namespace {

class Owner : public platform::ObservableObject {
public:
    UniquePublished<int> value{1, &objectWillChange()};
};

TEST(UniquePublished, AnnouncesOnlyRealChanges) {
    Owner owner;
    int announced = 0;
    std::vector<int> delivered;
    auto will = owner.objectWillChange().publisher().sink([&](platform::Void) {
        EXPECT_EQ(owner.value.get(), 1);  // before the change is stored
        ++announced;
    });
    auto values = owner.value.publisher().sink([&](const int& v) { delivered.push_back(v); });
    EXPECT_FALSE(owner.value.set(1));
    EXPECT_FALSE(owner.value.modify([](int& v) { v = 1; }));
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(owner.value.set(2));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
}

TEST(WindowPosition, OriginsInTheAvailableArea) {
    using V = WindowPosition::Vertical;
    using H = WindowPosition::Horizontal;
    struct Case {
        V vertical;
        H horizontal;
        double padding;
        QPointF expected;
    };
    // A 300 × 200 window in (0, 25, 1440, 875), the area below a 25-point top bar.
    const Case cases[] = {
        {V::top, H::right, 16, {1124, 41}},
        {V::bottom, H::left, 16, {16, 684}},
        {V::center, H::center, 16, {570, 362.5}},
        {V::center, H::center, 100, {570, 362.5}},  // centre ignores the padding
        {V::top, H::center, 0, {570, 25}},
    };
    for (const auto& c : cases) {
        const WindowPosition position{c.vertical, c.horizontal, c.padding};
        EXPECT_EQ(position.origin(QSizeF(300, 200), QRectF(0, 25, 1440, 875)), c.expected);
    }
    // Centred under a status item, 6 below it.
    EXPECT_EQ(centeredOrigin(QSizeF(300, 400), QRectF(100, 0, 30, 22)), QPointF(-35, 28));
}

}  // namespace
}  // namespace korvel
