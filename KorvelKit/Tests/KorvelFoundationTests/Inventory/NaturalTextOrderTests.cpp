/*
 * Checks naturalTextCompare, which orders device names with digit runs taken by value, and lets
 * case, character width and leading zeros decide only between texts that are otherwise alike. The
 * tests move from clearly ordered pairs to near-identical ones, then to a full sort and to
 * malformed UTF-8.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"

namespace korvel {
namespace {

struct OrderCase {
    std::string before;
    std::string after;
};

TEST(NaturalTextOrder, OrdersDigitRunsByValueAndIgnoresCaseAndWidthAtFirst) {
    // Plain byte order would put "disk10" before "disk2". A text that is the start of another
    // comes first, and letters compare one by one rather than by length, so "sdaa" precedes "sdz".
    // The 20-digit pair rules out reading a run into a 64-bit integer.
    const std::vector<OrderCase> cases = {
        {"disk2", "disk10"},
        {"disk9", "disk10"},
        {"nvme0n1p2", "nvme0n1p10"},
        {"nvme0n1", "nvme0n1p1"},
        {"nvme1n1", "nvme10n1"},
        {"sda", "sdb"},
        {"sdaa", "sdz"},
        {"disk3s1", "disk3s1s1"},
        {"Disk2", "disk10"},  // case does not outweigh the number
        {"DISK2", "disk3"},
        {"\xEF\xBD\x84isk2", "disk10"},                            // full-width "d" counts as "d"
        {"disk\xEF\xBC\x92", "disk10"},                            // full-width "2" counts as the digit 2
        {"disk18446744073709551616", "disk18446744073709551617"},  // beyond 64 bits
        {"", "a"},
        {"a", "b"},
        {"loop0", "md0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before + " < " + c.after);
        EXPECT_EQ(naturalTextCompare(c.before, c.after), std::strong_ordering::less);
        // The reverse is checked too, because std::sort needs a comparison that never calls both
        // directions less.
        EXPECT_EQ(naturalTextCompare(c.after, c.before), std::strong_ordering::greater);
    }
}

TEST(NaturalTextOrder, TextsAlikeAtFirstStillGetOneFixedOrder) {
    const std::vector<std::pair<std::string, std::string>> alike = {
        {"Disk3", "disk3"},
        {"disk02", "disk2"},
        {"\xEF\xBD\x84isk3", "disk3"},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& [a, b] : alike) {
        SCOPED_TRACE(a + " / " + b);
        const auto forward = naturalTextCompare(a, b);
        // Which text comes first is left open here; only a tie is ruled out. With a tie, two
        // distinct names could change places depending on the input order.
        EXPECT_NE(forward, std::strong_ordering::equal);
        // 0 <=> forward turns the ordering round: less becomes greater and greater becomes less.
        EXPECT_EQ(naturalTextCompare(b, a), 0 <=> forward);
    }
    EXPECT_EQ(naturalTextCompare("disk3", "disk3"), std::strong_ordering::equal);
}

TEST(NaturalTextOrder, SortsAListOfDeviceNamesAsAFileBrowserWould) {
    std::vector<std::string> names = {"nvme0n1p10", "sda",   "nvme0n1p2", "nvme0n1",
                                      "disk10",     "Disk1", "disk2"};
    // Equal texts give false here, as std::sort requires of its predicate.
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return naturalTextCompare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"Disk1", "disk2", "disk10", "nvme0n1", "nvme0n1p2",
                                               "nvme0n1p10", "sda"}));
}

TEST(NaturalTextOrder, MalformedUTF8IsOrderedWithoutFailing) {
    // The first text breaks off inside a three-byte sequence, and the second holds a continuation
    // byte with nothing before it.
    const std::string truncated = "disk\xE2\x82";
    const std::string stray = "disk\x80";
    // Distinct malformed texts must stay distinct, so replacing each bad part with one common
    // character would not be enough.
    EXPECT_NE(naturalTextCompare(truncated, stray), std::strong_ordering::equal);
    EXPECT_EQ(naturalTextCompare(truncated, truncated), std::strong_ordering::equal);
    EXPECT_EQ(naturalTextCompare("disk1", stray), std::strong_ordering::less);
}

}  // namespace
}  // namespace korvel
