/*
 * Declares the conversions that turn a whole system report into JSON and back. Each pair works on
 * one record: to_json reads a const value and writes into the JSON it is handed, and from_json
 * reads the JSON and fills a value the caller owns. The functions are free functions in korvel
 * because argument-dependent lookup searches the namespace around a nested type's outer class, so
 * a call with any of these records finds its pair without naming it. Moved to another namespace,
 * they would no longer be found that way.
 */
#pragma once

// The keyed coding of the report's records: one key per field, named as the field, required fields always
// written (an empty list as an empty array), absent optionals left out. Decoding a report is all or nothing:
// a missing required key, a value of the wrong kind or an unknown sensor type fails it with a DecodingError.

#include "Korvel/Modules/Report/SystemReport.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"

namespace korvel {

// The collector sets the last metadata field to none, so a freshly collected report carries no key
// for it.
void to_json(JSON& json, const SystemReport::Metadata& value);
void from_json(const JSON& json, SystemReport::Metadata& value);
// The collector creates this record only when the SMC version or the platform UUID is known, so a
// report may hold an identification without it.
void to_json(JSON& json, const SystemReport::MacIdentification::SMCInfo& value);
void from_json(const JSON& json, SystemReport::MacIdentification::SMCInfo& value);
void to_json(JSON& json, const SystemReport::MacIdentification& value);
void from_json(const JSON& json, SystemReport::MacIdentification& value);
void to_json(JSON& json, const SystemReport::ProcessorInfo::CPUInfo& value);
void from_json(const JSON& json, SystemReport::ProcessorInfo::CPUInfo& value);
void to_json(JSON& json, const SystemReport::ProcessorInfo::GPUInfo& value);
void from_json(const JSON& json, SystemReport::ProcessorInfo::GPUInfo& value);
void to_json(JSON& json, const SystemReport::ProcessorInfo& value);
void from_json(const JSON& json, SystemReport::ProcessorInfo& value);
void to_json(JSON& json, const SystemReport::BatteryInfo& value);
void from_json(const JSON& json, SystemReport::BatteryInfo& value);
// Present only for a drive that was matched to a SMART report; the device record must decode
// without it.
void to_json(JSON& json, const SystemReport::StorageInfo::StorageDevice::SMARTStatus& value);
void from_json(const JSON& json, SystemReport::StorageInfo::StorageDevice::SMARTStatus& value);
void to_json(JSON& json, const SystemReport::StorageInfo::StorageDevice& value);
void from_json(const JSON& json, SystemReport::StorageInfo::StorageDevice& value);
void to_json(JSON& json, const SystemReport::StorageInfo& value);
void from_json(const JSON& json, SystemReport::StorageInfo& value);
void to_json(JSON& json, const SystemReport::MemoryInfo::MemoryModule& value);
void from_json(const JSON& json, SystemReport::MemoryInfo::MemoryModule& value);
void to_json(JSON& json, const SystemReport::MemoryInfo::MemoryPressure& value);
void from_json(const JSON& json, SystemReport::MemoryInfo::MemoryPressure& value);
void to_json(JSON& json, const SystemReport::MemoryInfo& value);
void from_json(const JSON& json, SystemReport::MemoryInfo& value);
// Temperatures and fan speeds share this one record and are told apart by the sensor type, which
// is why an unknown type cannot be let through.
void to_json(JSON& json, const SystemReport::ThermalInfo::Sensor& value);
void from_json(const JSON& json, SystemReport::ThermalInfo::Sensor& value);
void to_json(JSON& json, const SystemReport::ThermalInfo& value);
void from_json(const JSON& json, SystemReport::ThermalInfo& value);
void to_json(JSON& json, const SystemReport::SystemUsage& value);
void from_json(const JSON& json, SystemReport::SystemUsage& value);
void to_json(JSON& json, const SystemReport::USBInfo::USBController& value);
void from_json(const JSON& json, SystemReport::USBInfo::USBController& value);
void to_json(JSON& json, const SystemReport::USBInfo::USBDevice& value);
void from_json(const JSON& json, SystemReport::USBInfo::USBDevice& value);
void to_json(JSON& json, const SystemReport::USBInfo& value);
void from_json(const JSON& json, SystemReport::USBInfo& value);
void to_json(JSON& json, const SystemReport::NetworkInfo::WiFiInfo& value);
void from_json(const JSON& json, SystemReport::NetworkInfo::WiFiInfo& value);
void to_json(JSON& json, const SystemReport::NetworkInfo::BluetoothInfo& value);
void from_json(const JSON& json, SystemReport::NetworkInfo::BluetoothInfo& value);
void to_json(JSON& json, const SystemReport::NetworkInfo::EthernetInterface& value);
void from_json(const JSON& json, SystemReport::NetworkInfo::EthernetInterface& value);
void to_json(JSON& json, const SystemReport::NetworkInfo& value);
void from_json(const JSON& json, SystemReport::NetworkInfo& value);
// The entry point for a complete report. A DecodingError raised for any record inside it ends the
// whole call, so use the value only after from_json has returned normally.
void to_json(JSON& json, const SystemReport& value);
void from_json(const JSON& json, SystemReport& value);

}  // namespace korvel
