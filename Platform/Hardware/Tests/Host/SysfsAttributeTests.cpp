#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/Hardware/Host/SysfsAttribute.hpp"

namespace platform {
namespace {

// The drivers' uevent files name one property a line; a key is a whole name, never the start of a longer one.
TEST(UeventValue, TakesTheValueOfTheLineThatNamesTheKey) {
    const std::string uevent = "DRIVER_OVERRIDE=vfio\nDRIVER=i915\nPCI_SLOT_NAME=0000:00:02.0\nMODALIAS=pci:v8086=x\n"
                               "DEVTYPE=\nDRIVER=second\nLAST=no line break";
    const struct {
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"DRIVER", "i915"},                     // not DRIVER_OVERRIDE's value, and the first of two lines
        {"PCI_SLOT_NAME", "0000:00:02.0"},
        {"MODALIAS", "pci:v8086=x"},            // everything after the first "="
        {"DEVTYPE", ""},                        // named, with an empty value
        {"LAST", "no line break"},
        {"DRIVER_", std::nullopt},
        {"PCI", std::nullopt},
        {"MISSING", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ueventValue(uevent, c.key), c.value);
    }
    EXPECT_EQ(ueventValue("", "DRIVER"), std::nullopt);
    EXPECT_EQ(ueventValue("DRIVER\n", "DRIVER"), std::nullopt);
}

}  // namespace
}  // namespace platform
