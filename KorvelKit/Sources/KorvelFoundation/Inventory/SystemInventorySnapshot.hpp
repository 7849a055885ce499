#pragma once

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Inventory/SystemBluetoothInventory.hpp"
#include "KorvelFoundation/Inventory/SystemCPUInventory.hpp"
#include "KorvelFoundation/Inventory/SystemMachineInventory.hpp"
#include "KorvelFoundation/Inventory/SystemMemoryInventory.hpp"
#include "KorvelFoundation/Inventory/SystemOSInventory.hpp"
#include "KorvelFoundation/Inventory/SystemUSBInventory.hpp"

namespace korvel {

// The computer at one moment: machine identity, processor, memory, operating system, Bluetooth and USB,
// as the daemon's system inventory route returns it.
//
// Decoding is tolerant at this level only: a missing or null section takes its form in `empty()`, and a
// missing or null `generatedAt` takes the time of decoding. A section that is present decodes strictly,
// and its failure fails the whole inventory.
struct SystemInventorySnapshot {
    SystemMachineInventory machine;
    SystemCPUInventory cpu;
    SystemMemoryInventory memory;
    SystemOSInventory operatingSystem;
    SystemBluetoothInventory bluetooth;
    SystemUSBInventory usb;
    Date generatedAt;

    // Every section in its empty form, generated in the distant past: nothing received yet.
    static SystemInventorySnapshot empty();

    friend bool operator==(const SystemInventorySnapshot&, const SystemInventorySnapshot&) = default;
};

void to_json(JSON& json, const SystemInventorySnapshot& snapshot);
void from_json(const JSON& json, SystemInventorySnapshot& snapshot);

}  // namespace korvel
