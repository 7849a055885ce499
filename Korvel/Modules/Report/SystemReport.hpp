/*
 * Holds the snapshot of one machine as a tree of plain value structs, together with the sensor
 * kinds and their text forms. Facts that may be unknown are std::optional, so none stays distinct
 * from 0, false or an empty text. Equality is defaulted at every level, so two reports compare
 * member by member down to the leaves, lists in order. SystemReportCoding.cpp names each field by
 * hand for the JSON form, so a field added here also needs a line in that struct's to_json and
 * from_json.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KorvelFoundation/Coding/Date.hpp"
#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

/// What a sensor of the report measures. The collector makes only temperatures and fans.
enum class SensorType { temperature, voltage, current, power, fan, frequency };

// The single source for the texts, used for lookups both ways, so each text must stay unique. The
// size 6 is written by hand: a new enumerator needs its own row and a larger size. The texts are
// literals, so views of them stay valid for the whole run.
inline constexpr RawValueTable<SensorType, std::string_view, 6> kSensorTypeRawValues{{{
    {SensorType::temperature, "temperature"},
    {SensorType::voltage, "voltage"},
    {SensorType::current, "current"},
    {SensorType::power, "power"},
    {SensorType::fan, "fan"},
    {SensorType::frequency, "frequency"},
}}};

// Must follow the table it names. The coding of Sensor hands its type to the encoder and decoder
// like any other field and relies on this line for it.
KORVEL_RAW_VALUE_CODING(SensorType, kSensorTypeRawValues)

std::string_view sensorTypeRawValue(SensorType type);
/// Exact, case-sensitive match of one of the six raw texts.
std::optional<SensorType> sensorTypeFromRawValue(std::string_view raw);

/// The machine at one moment, made once per export by the collector and read only by the PDF generator.
/// Plain aggregates, made memberwise in declaration order.
struct SystemReport {
    // The generation time takes part in equality, so two reports of an unchanged machine made at
    // different moments are not equal.
    struct Metadata {
        Date generatedAt;
        std::string reportVersion;
        std::optional<std::string> applicationVersion;
        friend bool operator==(const Metadata&, const Metadata&) = default;
    };

    // Every field may be none, so a default-made value is valid and means that nothing could be
    // identified.
    struct MacIdentification {
        // Absent as a whole or present with both fields none are two different states, and they
        // compare unequal.
        struct SMCInfo {
            std::optional<std::string> version;
            std::optional<std::string> platformUUID;
            friend bool operator==(const SMCInfo&, const SMCInfo&) = default;
        };
        std::optional<std::string> modelName;
        std::optional<std::string> modelIdentifier;
        std::optional<std::string> serialNumber;
        std::optional<std::string> hardwareUUID;
        std::optional<std::string> bootROMVersion;
        std::optional<SMCInfo> smc;
        friend bool operator==(const MacIdentification&, const MacIdentification&) = default;
    };

    // One CPU record but a list of GPUs: a machine with two graphics chips has two entries, and an
    // empty list means none was recorded.
    struct ProcessorInfo {
        // The physical and logical counts are plain numbers that stay 0 until set. The performance
        // and efficiency counts can be none, which tells an unknown split from a count of 0.
        struct CPUInfo {
            std::optional<std::string> name;
            std::optional<std::string> architecture;
            std::int64_t physicalCores = 0;
            std::int64_t logicalCores = 0;
            std::optional<std::int64_t> performanceCores;
            std::optional<std::int64_t> efficiencyCores;
            std::optional<double> frequency;  // GHz
            std::optional<std::int64_t> l2Cache;
            std::optional<std::int64_t> l3Cache;
            friend bool operator==(const CPUInfo&, const CPUInfo&) = default;
        };
        // Only the name is a plain member. A vram of 8 GiB is held as 8589934592, and metalSupport
        // has three states: yes, no and unknown.
        struct GPUInfo {
            std::string name;
            std::optional<std::string> vendor;
            std::optional<std::string> deviceID;
            std::optional<std::int64_t> vram;  // bytes
            std::optional<bool> metalSupport;
            friend bool operator==(const GPUInfo&, const GPUInfo&) = default;
        };
        CPUInfo cpu;
        std::vector<GPUInfo> gpu;
        friend bool operator==(const ProcessorInfo&, const ProcessorInfo&) = default;
    };

    // Mind the units when combining fields: charge is in mAh but current in A, so 5000 mAh drained
    // at 2.5 A lasts 5000 / 2500 = 2 hours, which timeToEmpty would hold as 7200.
    struct BatteryInfo {
        bool isPresent = false;
        std::optional<std::string> manufacturer;
        std::optional<std::int64_t> cycleCount;
        std::optional<std::int64_t> designCapacity;   // mAh
        std::optional<std::int64_t> maxCapacity;      // mAh
        std::optional<std::int64_t> currentCapacity;  // mAh
        std::optional<double> health;                 // fraction, 1.0 is 100 %
        std::optional<std::string> condition;
        std::optional<double> voltage;      // V
        std::optional<double> amperage;     // A
        std::optional<double> temperature;  // °C
        std::optional<bool> isCharging;
        std::optional<std::int64_t> timeToFull;   // s
        std::optional<std::int64_t> timeToEmpty;  // s
        friend bool operator==(const BatteryInfo&, const BatteryInfo&) = default;
    };

    // An empty list is the only way to say that no device was recorded.
    struct StorageInfo {
        // The three sizes are stored side by side and none is derived here, so whoever fills the
        // struct sets them all. usagePercent runs to 100, unlike the battery's health fraction:
        // 250 used of 1000 is 25, not 0.25.
        struct StorageDevice {
            // The status text and the verified flag are independent, and verified stays false
            // until set. The attributes are a sorted map, so a name occurs once and the order of
            // insertion is lost; none and an empty map are different values.
            struct SMARTStatus {
                std::string status;
                bool verified = false;
                std::optional<std::int64_t> temperature;
                std::optional<std::int64_t> powerOnHours;
                std::optional<std::int64_t> powerCycles;
                std::optional<std::map<std::string, std::string>> attributes;
                friend bool operator==(const SMARTStatus&, const SMARTStatus&) = default;
            };
            std::string name;
            std::optional<std::string> type;
            std::optional<std::string> connectionProtocol;
            std::int64_t capacity = 0;
            std::int64_t available = 0;
            std::int64_t used = 0;
            /// Used space in percent of the capacity; absent when the capacity is 0.
            std::optional<double> usagePercent;
            std::optional<std::string> fileSystem;
            std::optional<std::string> mountPoint;
            bool isInternal = false;
            std::optional<SMARTStatus> smart;
            friend bool operator==(const StorageDevice&, const StorageDevice&) = default;
        };
        std::vector<StorageDevice> devices;
        friend bool operator==(const StorageInfo&, const StorageInfo&) = default;
    };

    // The total is a field of its own and is not summed from the modules, so it can be set while
    // the module list is empty.
    struct MemoryInfo {
        // Only the size is always there; a size of 0 is the default and not a sign that a slot is
        // empty.
        struct MemoryModule {
            std::int64_t size = 0;
            std::optional<std::string> type;
            std::optional<std::int64_t> speed;
            std::optional<std::string> manufacturer;
            std::optional<std::string> partNumber;
            std::optional<std::string> serialNumber;
            std::optional<std::string> slot;
            friend bool operator==(const MemoryModule&, const MemoryModule&) = default;
        };
        // Five neighbouring fields share one type, so in a positional initialiser two swapped
        // values still compile. Keep the declaration order when adding a field, or existing
        // initialisers shift silently.
        struct MemoryPressure {
            std::int64_t used = 0;
            std::int64_t wired = 0;
            std::int64_t compressed = 0;
            std::int64_t cached = 0;
            std::int64_t free = 0;
            std::optional<std::int64_t> swapUsed;
            std::optional<std::int64_t> appMemory;
            friend bool operator==(const MemoryPressure&, const MemoryPressure&) = default;
        };
        std::int64_t totalSize = 0;
        std::vector<MemoryModule> modules;
        std::optional<MemoryPressure> pressure;
        friend bool operator==(const MemoryInfo&, const MemoryInfo&) = default;
    };

    // Holds sensors of all kinds in one list, so a reader that wants only fans has to filter by
    // type.
    struct ThermalInfo {
        // The type starts as temperature, so a fan must have it set explicitly, along with a
        // matching unit; nothing here links the two.
        struct Sensor {
            std::string key;
            std::string name;
            double value = 0;
            std::string unit;
            SensorType type = SensorType::temperature;
            friend bool operator==(const Sensor&, const Sensor&) = default;
        };
        std::vector<Sensor> sensors;
        friend bool operator==(const ThermalInfo&, const ThermalInfo&) = default;
    };

    // Only the uptime is always there. The load average is a list without a fixed length, so check
    // its size before indexing.
    struct SystemUsage {
        double uptime = 0;
        std::optional<Date> bootTime;
        std::optional<double> sleepTime;
        std::optional<double> idleTime;
        std::optional<double> userTime;
        std::optional<double> systemTime;
        std::optional<std::vector<double>> loadAverage;
        friend bool operator==(const SystemUsage&, const SystemUsage&) = default;
    };

    // Controllers and devices are two flat lists; no field links a device to its controller by
    // index.
    struct USBInfo {
        struct USBController {
            std::string name;
            std::optional<std::string> vendor;
            std::optional<std::string> version;
            std::optional<std::string> speed;
            std::optional<std::int64_t> ports;
            friend bool operator==(const USBController&, const USBController&) = default;
        };
        // The vendor and product IDs are texts, so leading zeros or a prefix survive as given.
        struct USBDevice {
            std::string name;
            std::optional<std::string> vendor;
            std::optional<std::string> productID;
            std::optional<std::string> vendorID;
            std::optional<std::string> serialNumber;
            std::optional<std::string> speed;
            std::optional<std::int64_t> powerUsed;
            std::optional<std::string> location;
            friend bool operator==(const USBDevice&, const USBDevice&) = default;
        };
        std::vector<USBController> controllers;
        std::vector<USBDevice> devices;
        friend bool operator==(const USBInfo&, const USBInfo&) = default;
    };

    // For the two radios, none means nothing was recorded, while a present value with enabled
    // false means recorded but off. The wired interfaces use an empty list instead.
    struct NetworkInfo {
        struct WiFiInfo {
            bool enabled = false;
            std::optional<std::string> interfaceName;
            std::optional<std::string> hardwareAddress;
            std::optional<std::string> ssid;
            std::optional<std::string> bssid;
            std::optional<std::int64_t> channel;
            std::optional<std::int64_t> rssi;
            std::optional<std::int64_t> noise;
            std::optional<double> txRate;
            std::optional<std::string> security;
            std::optional<std::string> standard;
            friend bool operator==(const WiFiInfo&, const WiFiInfo&) = default;
        };
        struct BluetoothInfo {
            bool enabled = false;
            std::optional<bool> discoverable;
            std::optional<std::string> version;
            std::optional<std::string> address;
            std::optional<std::vector<std::string>> connectedDevices;
            friend bool operator==(const BluetoothInfo&, const BluetoothInfo&) = default;
        };
        struct EthernetInterface {
            std::string name;
            std::optional<std::string> hardwareAddress;
            std::optional<std::int64_t> speed;
            bool active = false;
            friend bool operator==(const EthernetInterface&, const EthernetInterface&) = default;
        };
        std::optional<WiFiInfo> wifi;
        std::optional<BluetoothInfo> bluetooth;
        std::vector<EthernetInterface> ethernet;
        friend bool operator==(const NetworkInfo&, const NetworkInfo&) = default;
    };

    Metadata metadata;
    MacIdentification identification;
    ProcessorInfo processor;
    // The one section that can be missing as a whole; the others are always there, if only with
    // their defaults. Test it before reading, and isPresent after that.
    std::optional<BatteryInfo> battery;
    StorageInfo storage;
    MemoryInfo memory;
    ThermalInfo thermal;
    SystemUsage usage;
    USBInfo usb;
    NetworkInfo network;
    friend bool operator==(const SystemReport&, const SystemReport&) = default;
};

}  // namespace korvel
