/*
 * Turns a system report into JSON and back, with one to_json and one from_json for each struct of
 * the tree. A call for the whole report passes each section to the encoder or decoder, which
 * brings in the pair for that section's type, and so on down to plain values. The key is always
 * the member's name, and the key texts in a pair must stay equal or a written field is not found
 * again. Plain members go through required and std::optional members through optional, so changing
 * a member's type between the two means changing both calls.
 */
#include "Korvel/Modules/Report/SystemReportCoding.hpp"

namespace korvel {

// The time is handed over as a Date, so its JSON form is settled by the coding of Date and not
// here.
void to_json(JSON& json, const SystemReport::Metadata& value) {
    KeyedEncoder encoder(json);
    encoder.required("generatedAt", value.generatedAt);
    encoder.required("reportVersion", value.reportVersion);
    encoder.optional("applicationVersion", value.applicationVersion);
}

// Fills the caller's object field by field. If a later field fails, the earlier ones may already
// be overwritten, so do not use the object after a failed decode.
void from_json(const JSON& json, SystemReport::Metadata& value) {
    KeyedDecoder decoder(json);
    decoder.required("generatedAt", value.generatedAt);
    decoder.required("reportVersion", value.reportVersion);
    decoder.optional("applicationVersion", value.applicationVersion);
}

// Both fields may be none, so this can be reached with nothing to tell; the caller's smc member is
// what decides whether there is a value at all.
void to_json(JSON& json, const SystemReport::MacIdentification::SMCInfo& value) {
    KeyedEncoder encoder(json);
    encoder.optional("version", value.version);
    encoder.optional("platformUUID", value.platformUUID);
}

// No key is required, so an object with neither of them is still accepted as an SMCInfo.
void from_json(const JSON& json, SystemReport::MacIdentification::SMCInfo& value) {
    KeyedDecoder decoder(json);
    decoder.optional("version", value.version);
    decoder.optional("platformUUID", value.platformUUID);
}

// Only optional fields, so a machine that could not be identified still gives a valid section.
void to_json(JSON& json, const SystemReport::MacIdentification& value) {
    KeyedEncoder encoder(json);
    encoder.optional("modelName", value.modelName);
    encoder.optional("modelIdentifier", value.modelIdentifier);
    encoder.optional("serialNumber", value.serialNumber);
    encoder.optional("hardwareUUID", value.hardwareUUID);
    encoder.optional("bootROMVersion", value.bootROMVersion);
    // A nested struct inside an optional: its own to_json above matters only when a value is
    // present.
    encoder.optional("smc", value.smc);
}

// Accepts an object without any of the keys, which is the counterpart of a section written with
// every field none.
void from_json(const JSON& json, SystemReport::MacIdentification& value) {
    KeyedDecoder decoder(json);
    decoder.optional("modelName", value.modelName);
    decoder.optional("modelIdentifier", value.modelIdentifier);
    decoder.optional("serialNumber", value.serialNumber);
    decoder.optional("hardwareUUID", value.hardwareUUID);
    decoder.optional("bootROMVersion", value.bootROMVersion);
    decoder.optional("smc", value.smc);
}

// The two plain core counts are written even when they are 0, so a reader cannot tell an unset
// count from a real zero; the optional counts keep that difference.
void to_json(JSON& json, const SystemReport::ProcessorInfo::CPUInfo& value) {
    KeyedEncoder encoder(json);
    encoder.optional("name", value.name);
    encoder.optional("architecture", value.architecture);
    encoder.required("physicalCores", value.physicalCores);
    encoder.required("logicalCores", value.logicalCores);
    encoder.optional("performanceCores", value.performanceCores);
    encoder.optional("efficiencyCores", value.efficiencyCores);
    encoder.optional("frequency", value.frequency);
    encoder.optional("l2Cache", value.l2Cache);
    encoder.optional("l3Cache", value.l3Cache);
}

// The physical and logical counts must both be in the input, while the split into performance and
// efficiency cores may be missing. No check is made that the split adds up to the physical count.
void from_json(const JSON& json, SystemReport::ProcessorInfo::CPUInfo& value) {
    KeyedDecoder decoder(json);
    decoder.optional("name", value.name);
    decoder.optional("architecture", value.architecture);
    decoder.required("physicalCores", value.physicalCores);
    decoder.required("logicalCores", value.logicalCores);
    decoder.optional("performanceCores", value.performanceCores);
    decoder.optional("efficiencyCores", value.efficiencyCores);
    decoder.optional("frequency", value.frequency);
    decoder.optional("l2Cache", value.l2Cache);
    decoder.optional("l3Cache", value.l3Cache);
}

// The name is the only field a reader can count on for each GPU.
void to_json(JSON& json, const SystemReport::ProcessorInfo::GPUInfo& value) {
    KeyedEncoder encoder(json);
    encoder.required("name", value.name);
    encoder.optional("vendor", value.vendor);
    encoder.optional("deviceID", value.deviceID);
    encoder.optional("vram", value.vram);
    encoder.optional("metalSupport", value.metalSupport);
}

// Runs once for each element of the gpu list, so one entry without a name affects the decoding of
// the whole list.
void from_json(const JSON& json, SystemReport::ProcessorInfo::GPUInfo& value) {
    KeyedDecoder decoder(json);
    decoder.required("name", value.name);
    decoder.optional("vendor", value.vendor);
    decoder.optional("deviceID", value.deviceID);
    decoder.optional("vram", value.vram);
    decoder.optional("metalSupport", value.metalSupport);
}

void to_json(JSON& json, const SystemReport::ProcessorInfo& value) {
    KeyedEncoder encoder(json);
    encoder.required("cpu", value.cpu);
    encoder.required("gpu", value.gpu);
}

// The gpu key is required even when there are no GPUs: an empty array is the way to say so, not a
// missing key.
void from_json(const JSON& json, SystemReport::ProcessorInfo& value) {
    KeyedDecoder decoder(json);
    decoder.required("cpu", value.cpu);
    decoder.required("gpu", value.gpu);
}

void to_json(JSON& json, const SystemReport::BatteryInfo& value) {
    KeyedEncoder encoder(json);
    encoder.required("isPresent", value.isPresent);
    encoder.optional("manufacturer", value.manufacturer);
    encoder.optional("cycleCount", value.cycleCount);
    encoder.optional("designCapacity", value.designCapacity);
    encoder.optional("maxCapacity", value.maxCapacity);
    encoder.optional("currentCapacity", value.currentCapacity);
    encoder.optional("health", value.health);
    encoder.optional("condition", value.condition);
    encoder.optional("voltage", value.voltage);
    encoder.optional("amperage", value.amperage);
    encoder.optional("temperature", value.temperature);
    encoder.optional("isCharging", value.isCharging);
    encoder.optional("timeToFull", value.timeToFull);
    encoder.optional("timeToEmpty", value.timeToEmpty);
}

// Only isPresent is required, so the short object with isPresent false and nothing else is a
// complete battery. Health and the capacities are each read as stored; none is worked out from the
// others.
void from_json(const JSON& json, SystemReport::BatteryInfo& value) {
    KeyedDecoder decoder(json);
    decoder.required("isPresent", value.isPresent);
    decoder.optional("manufacturer", value.manufacturer);
    decoder.optional("cycleCount", value.cycleCount);
    decoder.optional("designCapacity", value.designCapacity);
    decoder.optional("maxCapacity", value.maxCapacity);
    decoder.optional("currentCapacity", value.currentCapacity);
    decoder.optional("health", value.health);
    decoder.optional("condition", value.condition);
    decoder.optional("voltage", value.voltage);
    decoder.optional("amperage", value.amperage);
    decoder.optional("temperature", value.temperature);
    decoder.optional("isCharging", value.isCharging);
    decoder.optional("timeToFull", value.timeToFull);
    decoder.optional("timeToEmpty", value.timeToEmpty);
}

// The temperature here is a whole number, while the battery's key of the same name holds a
// fraction such as 30.5.
void to_json(JSON& json, const SystemReport::StorageInfo::StorageDevice::SMARTStatus& value) {
    KeyedEncoder encoder(json);
    encoder.required("status", value.status);
    encoder.required("verified", value.verified);
    encoder.optional("temperature", value.temperature);
    encoder.optional("powerOnHours", value.powerOnHours);
    encoder.optional("powerCycles", value.powerCycles);
    // The map is handed over whole, giving an object nested under attributes. Its names are data,
    // not fixed keys, so they cannot clash with the keys of this level.
    encoder.optional("attributes", value.attributes);
}

// The status text is taken as it stands and verified is not inferred from it, so both have to be
// in the input.
void from_json(const JSON& json, SystemReport::StorageInfo::StorageDevice::SMARTStatus& value) {
    KeyedDecoder decoder(json);
    decoder.required("status", value.status);
    decoder.required("verified", value.verified);
    decoder.optional("temperature", value.temperature);
    decoder.optional("powerOnHours", value.powerOnHours);
    decoder.optional("powerCycles", value.powerCycles);
    decoder.optional("attributes", value.attributes);
}

// The sizes are written as they are, without rounding or a unit.
void to_json(JSON& json, const SystemReport::StorageInfo::StorageDevice& value) {
    KeyedEncoder encoder(json);
    encoder.required("name", value.name);
    encoder.optional("type", value.type);
    encoder.optional("connectionProtocol", value.connectionProtocol);
    encoder.required("capacity", value.capacity);
    encoder.required("available", value.available);
    encoder.required("used", value.used);
    // Optional because a device of capacity 0 has no percentage. The value is on the 0 to 100
    // scale: 25 for a quarter full.
    encoder.optional("usagePercent", value.usagePercent);
    encoder.optional("fileSystem", value.fileSystem);
    encoder.optional("mountPoint", value.mountPoint);
    encoder.required("isInternal", value.isInternal);
    encoder.optional("smart", value.smart);
}

// usagePercent is read back and not recomputed from used and capacity, so an input edited by hand
// keeps whatever percentage it states.
void from_json(const JSON& json, SystemReport::StorageInfo::StorageDevice& value) {
    KeyedDecoder decoder(json);
    decoder.required("name", value.name);
    decoder.optional("type", value.type);
    decoder.optional("connectionProtocol", value.connectionProtocol);
    decoder.required("capacity", value.capacity);
    decoder.required("available", value.available);
    decoder.required("used", value.used);
    decoder.optional("usagePercent", value.usagePercent);
    decoder.optional("fileSystem", value.fileSystem);
    decoder.optional("mountPoint", value.mountPoint);
    decoder.required("isInternal", value.isInternal);
    decoder.optional("smart", value.smart);
}

// The list sits under a key and is not a bare array, as in the struct. The first device's name is
// therefore found at storage.devices[0].name in the full report.
void to_json(JSON& json, const SystemReport::StorageInfo& value) {
    KeyedEncoder encoder(json);
    encoder.required("devices", value.devices);
}

// Needs the devices key; a machine without devices is given by an empty array.
void from_json(const JSON& json, SystemReport::StorageInfo& value) {
    KeyedDecoder decoder(json);
    decoder.required("devices", value.devices);
}

// The speed is a number here, unlike the USB structs, where the key of the same name holds a text.
void to_json(JSON& json, const SystemReport::MemoryInfo::MemoryModule& value) {
    KeyedEncoder encoder(json);
    encoder.required("size", value.size);
    encoder.optional("type", value.type);
    encoder.optional("speed", value.speed);
    encoder.optional("manufacturer", value.manufacturer);
    encoder.optional("partNumber", value.partNumber);
    encoder.optional("serialNumber", value.serialNumber);
    encoder.optional("slot", value.slot);
}

// Fields besides the size may be missing one by one, so a module known only by its size decodes.
void from_json(const JSON& json, SystemReport::MemoryInfo::MemoryModule& value) {
    KeyedDecoder decoder(json);
    decoder.required("size", value.size);
    decoder.optional("type", value.type);
    decoder.optional("speed", value.speed);
    decoder.optional("manufacturer", value.manufacturer);
    decoder.optional("partNumber", value.partNumber);
    decoder.optional("serialNumber", value.serialNumber);
    decoder.optional("slot", value.slot);
}

// Five amounts are always written, zeros included. Swap and app memory are optional, so an unknown
// value is not mistaken for 0.
void to_json(JSON& json, const SystemReport::MemoryInfo::MemoryPressure& value) {
    KeyedEncoder encoder(json);
    encoder.required("used", value.used);
    encoder.required("wired", value.wired);
    encoder.required("compressed", value.compressed);
    encoder.required("cached", value.cached);
    encoder.required("free", value.free);
    encoder.optional("swapUsed", value.swapUsed);
    encoder.optional("appMemory", value.appMemory);
}

// Each amount is bound to its key, so the order of keys in the input does not matter, and no sum
// is checked against the total memory, which this level does not see.
void from_json(const JSON& json, SystemReport::MemoryInfo::MemoryPressure& value) {
    KeyedDecoder decoder(json);
    decoder.required("used", value.used);
    decoder.required("wired", value.wired);
    decoder.required("compressed", value.compressed);
    decoder.required("cached", value.cached);
    decoder.required("free", value.free);
    decoder.optional("swapUsed", value.swapUsed);
    decoder.optional("appMemory", value.appMemory);
}

// An unknown memory pressure is none as a whole, so it is not shown as five zeros.
void to_json(JSON& json, const SystemReport::MemoryInfo& value) {
    KeyedEncoder encoder(json);
    encoder.required("totalSize", value.totalSize);
    encoder.required("modules", value.modules);
    encoder.optional("pressure", value.pressure);
}

// The total is read from its own key and not added up from the modules: 16 with an empty module
// list stays 16.
void from_json(const JSON& json, SystemReport::MemoryInfo& value) {
    KeyedDecoder decoder(json);
    decoder.required("totalSize", value.totalSize);
    decoder.required("modules", value.modules);
    decoder.optional("pressure", value.pressure);
}

// Every field of a sensor is required, since a value means little without its unit and kind.
void to_json(JSON& json, const SystemReport::ThermalInfo::Sensor& value) {
    KeyedEncoder encoder(json);
    encoder.required("key", value.key);
    encoder.required("name", value.name);
    encoder.required("value", value.value);
    encoder.required("unit", value.unit);
    // Coded by the raw text from the table in SystemReport.hpp, so a fan is written as "fan".
    // Renaming a text there changes the JSON and the texts accepted on reading.
    encoder.required("type", value.type);
}

// The default type of Sensor does not stand in for a missing key, because type is asked for as
// required like the other four.
void from_json(const JSON& json, SystemReport::ThermalInfo::Sensor& value) {
    KeyedDecoder decoder(json);
    decoder.required("key", value.key);
    decoder.required("name", value.name);
    decoder.required("value", value.value);
    decoder.required("unit", value.unit);
    decoder.required("type", value.type);
}

// All kinds of sensor share this one array, and each entry carries its own type to tell them
// apart.
void to_json(JSON& json, const SystemReport::ThermalInfo& value) {
    KeyedEncoder encoder(json);
    encoder.required("sensors", value.sensors);
}

// The order of the array becomes the order of the sensors, which counts when two reports are
// compared.
void from_json(const JSON& json, SystemReport::ThermalInfo& value) {
    KeyedDecoder decoder(json);
    decoder.required("sensors", value.sensors);
}

// The uptime is written even when it is 0. The boot time is a separate field and is not derived
// from it.
void to_json(JSON& json, const SystemReport::SystemUsage& value) {
    KeyedEncoder encoder(json);
    encoder.required("uptime", value.uptime);
    encoder.optional("bootTime", value.bootTime);
    encoder.optional("sleepTime", value.sleepTime);
    encoder.optional("idleTime", value.idleTime);
    encoder.optional("userTime", value.userTime);
    encoder.optional("systemTime", value.systemTime);
    // An optional list has two empty-looking states: none, when no averages are known, and a
    // present list without entries.
    encoder.optional("loadAverage", value.loadAverage);
}

// The load average is read at whatever length the input has; nothing here demands three entries.
void from_json(const JSON& json, SystemReport::SystemUsage& value) {
    KeyedDecoder decoder(json);
    decoder.required("uptime", value.uptime);
    decoder.optional("bootTime", value.bootTime);
    decoder.optional("sleepTime", value.sleepTime);
    decoder.optional("idleTime", value.idleTime);
    decoder.optional("userTime", value.userTime);
    decoder.optional("systemTime", value.systemTime);
    decoder.optional("loadAverage", value.loadAverage);
}

// The number of ports is optional, so unknown stays distinct from a controller with 0 ports.
void to_json(JSON& json, const SystemReport::USBInfo::USBController& value) {
    KeyedEncoder encoder(json);
    encoder.required("name", value.name);
    encoder.optional("vendor", value.vendor);
    encoder.optional("version", value.version);
    encoder.optional("speed", value.speed);
    encoder.optional("ports", value.ports);
}

// The version and speed are read as texts and not parsed, so any wording passes through unchanged.
void from_json(const JSON& json, SystemReport::USBInfo::USBController& value) {
    KeyedDecoder decoder(json);
    decoder.required("name", value.name);
    decoder.optional("vendor", value.vendor);
    decoder.optional("version", value.version);
    decoder.optional("speed", value.speed);
    decoder.optional("ports", value.ports);
}

// The two IDs are texts, so an ID such as 05ac is kept with its leading zero. powerUsed is the
// only number in this object.
void to_json(JSON& json, const SystemReport::USBInfo::USBDevice& value) {
    KeyedEncoder encoder(json);
    encoder.required("name", value.name);
    encoder.optional("vendor", value.vendor);
    encoder.optional("productID", value.productID);
    encoder.optional("vendorID", value.vendorID);
    encoder.optional("serialNumber", value.serialNumber);
    encoder.optional("speed", value.speed);
    encoder.optional("powerUsed", value.powerUsed);
    encoder.optional("location", value.location);
}

// Since the IDs are expected as texts, an input that gives them as bare numbers does not match the
// member types.
void from_json(const JSON& json, SystemReport::USBInfo::USBDevice& value) {
    KeyedDecoder decoder(json);
    decoder.required("name", value.name);
    decoder.optional("vendor", value.vendor);
    decoder.optional("productID", value.productID);
    decoder.optional("vendorID", value.vendorID);
    decoder.optional("serialNumber", value.serialNumber);
    decoder.optional("speed", value.speed);
    decoder.optional("powerUsed", value.powerUsed);
    decoder.optional("location", value.location);
}

// The devices key also occurs under storage with entries of another shape; the member's type picks
// the matching pair of functions.
void to_json(JSON& json, const SystemReport::USBInfo& value) {
    KeyedEncoder encoder(json);
    encoder.required("controllers", value.controllers);
    encoder.required("devices", value.devices);
}

// Both lists are required on their own, so a machine with controllers but nothing plugged in still
// has an empty devices array.
void from_json(const JSON& json, SystemReport::USBInfo& value) {
    KeyedDecoder decoder(json);
    decoder.required("controllers", value.controllers);
    decoder.required("devices", value.devices);
}

// With Wi-Fi off, enabled is written as false and the connection fields can all be none, so the
// network section still tells off from not recorded.
void to_json(JSON& json, const SystemReport::NetworkInfo::WiFiInfo& value) {
    KeyedEncoder encoder(json);
    encoder.required("enabled", value.enabled);
    encoder.optional("interfaceName", value.interfaceName);
    encoder.optional("hardwareAddress", value.hardwareAddress);
    encoder.optional("ssid", value.ssid);
    encoder.optional("bssid", value.bssid);
    encoder.optional("channel", value.channel);
    encoder.optional("rssi", value.rssi);
    encoder.optional("noise", value.noise);
    encoder.optional("txRate", value.txRate);
    encoder.optional("security", value.security);
    encoder.optional("standard", value.standard);
}

// enabled is read on its own and not inferred from the other fields, so an SSID in the input does
// not switch it on. Signal and noise are signed, so negative readings are kept.
void from_json(const JSON& json, SystemReport::NetworkInfo::WiFiInfo& value) {
    KeyedDecoder decoder(json);
    decoder.required("enabled", value.enabled);
    decoder.optional("interfaceName", value.interfaceName);
    decoder.optional("hardwareAddress", value.hardwareAddress);
    decoder.optional("ssid", value.ssid);
    decoder.optional("bssid", value.bssid);
    decoder.optional("channel", value.channel);
    decoder.optional("rssi", value.rssi);
    decoder.optional("noise", value.noise);
    decoder.optional("txRate", value.txRate);
    decoder.optional("security", value.security);
    decoder.optional("standard", value.standard);
}

// enabled has two states but discoverable has three, as it can also be unknown.
void to_json(JSON& json, const SystemReport::NetworkInfo::BluetoothInfo& value) {
    KeyedEncoder encoder(json);
    encoder.required("enabled", value.enabled);
    encoder.optional("discoverable", value.discoverable);
    encoder.optional("version", value.version);
    encoder.optional("address", value.address);
    // Only texts are listed for the connected devices, so no further detail about them survives in
    // the JSON.
    encoder.optional("connectedDevices", value.connectedDevices);
}

// A missing device list and an empty one decode to different values: unknown against known to be
// empty.
void from_json(const JSON& json, SystemReport::NetworkInfo::BluetoothInfo& value) {
    KeyedDecoder decoder(json);
    decoder.required("enabled", value.enabled);
    decoder.optional("discoverable", value.discoverable);
    decoder.optional("version", value.version);
    decoder.optional("address", value.address);
    decoder.optional("connectedDevices", value.connectedDevices);
}

// active is always written, so an interface without a link is still listed, with active false.
void to_json(JSON& json, const SystemReport::NetworkInfo::EthernetInterface& value) {
    KeyedEncoder encoder(json);
    encoder.required("name", value.name);
    encoder.optional("hardwareAddress", value.hardwareAddress);
    encoder.optional("speed", value.speed);
    encoder.required("active", value.active);
}

// The name and active are both required; a missing speed stays none and is not taken as 0.
void from_json(const JSON& json, SystemReport::NetworkInfo::EthernetInterface& value) {
    KeyedDecoder decoder(json);
    decoder.required("name", value.name);
    decoder.optional("hardwareAddress", value.hardwareAddress);
    decoder.optional("speed", value.speed);
    decoder.required("active", value.active);
}

// The radios are optional objects and the wired interfaces a required array, so a machine with no
// network hardware is written with an empty ethernet list.
void to_json(JSON& json, const SystemReport::NetworkInfo& value) {
    KeyedEncoder encoder(json);
    encoder.optional("wifi", value.wifi);
    encoder.optional("bluetooth", value.bluetooth);
    encoder.required("ethernet", value.ethernet);
}

// The shortest accepted section holds only an ethernet array, which may be empty.
void from_json(const JSON& json, SystemReport::NetworkInfo& value) {
    KeyedDecoder decoder(json);
    decoder.optional("wifi", value.wifi);
    decoder.optional("bluetooth", value.bluetooth);
    decoder.required("ethernet", value.ethernet);
}

// The entry point for writing. The sections appear as ten top-level keys, and each call descends
// into the functions above. A new section needs its own pair, a line here and one in from_json
// below.
void to_json(JSON& json, const SystemReport& value) {
    KeyedEncoder encoder(json);
    encoder.required("metadata", value.metadata);
    encoder.required("identification", value.identification);
    encoder.required("processor", value.processor);
    // The only section that may be absent, as on a desktop machine.
    encoder.optional("battery", value.battery);
    encoder.required("storage", value.storage);
    encoder.required("memory", value.memory);
    encoder.required("thermal", value.thermal);
    encoder.required("usage", value.usage);
    encoder.required("usb", value.usb);
    encoder.required("network", value.network);
}

// The entry point for reading. Nine sections must be there, even if they are as small as a storage
// object with an empty devices array. A section added as required therefore no longer accepts JSON
// written before it existed, while one added as optional does.
void from_json(const JSON& json, SystemReport& value) {
    KeyedDecoder decoder(json);
    decoder.required("metadata", value.metadata);
    decoder.required("identification", value.identification);
    decoder.required("processor", value.processor);
    decoder.optional("battery", value.battery);
    decoder.required("storage", value.storage);
    decoder.required("memory", value.memory);
    decoder.required("thermal", value.thermal);
    decoder.required("usage", value.usage);
    decoder.required("usb", value.usb);
    decoder.required("network", value.network);
}

}  // namespace korvel
