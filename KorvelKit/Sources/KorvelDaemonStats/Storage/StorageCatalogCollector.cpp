/*
 * Turns a registry of block devices into a flat list of disk items. catalog() asks mediaRecords()
 * for one MediaRecord per kernel name; that method gathers descriptions and drive verdicts first,
 * then has mediaInfo() fill each record's key/value map and links parents with children.
 * buildCatalog() and mediaKind() read that map back, so a key's name and value type must agree
 * between writer and readers. Facts that could not be found are left out of the map and get their
 * defaults in buildCatalog(). Several values a medium lacks itself are looked up further down its
 * stack through walkUp().
 */
#include "KorvelDaemonStats/Storage/StorageCatalogCollector.hpp"

#include <algorithm>
#include <vector>

#include "KorvelDaemonStats/Storage/StorageSMARTReader.hpp"
#include "KorvelDaemonStats/Storage/StorageVolumeCapacity.hpp"
#include "KorvelFoundation/Inventory/NaturalTextOrder.hpp"

namespace korvel {
namespace {

using platform::StorageRegistry;
using platform::StorageRegistryEntry;
namespace Key = platform::DiskDescriptionKey;

// Strict less-than, as std::stable_sort requires: equal texts must give false.
bool naturallyPrecedes(const std::string& lhs, const std::string& rhs) { return naturalTextCompare(lhs, rhs) < 0; }

// Walks from an entry towards the bottom of its stack; the bound keeps a malformed tree from looping.
template <class Visit>
void walkUp(const StorageRegistry& registry, const StorageRegistryEntry* entry, Visit visit) {
    // The starting entry is visited first, so a caller that wants ancestors only passes the
    // parent. A null entry means no visits, and with 3 registry entries a cyclic parent chain ends
    // after 4. The visitor returns true to stop.
    for (std::size_t steps = 0; entry && steps <= registry.entries().size(); ++steps) {
        if (visit(*entry)) return;
        entry = registry.parent(*entry);
    }
}

// Gives null both for a missing key and for a value held as another type: a number stored as
// std::uint64_t is not found by a std::int64_t lookup. The pointer leads into info and must not
// outlive that element.
template <class T>
const T* infoValue(const StorageCatalogCollector::MediaInfo& info, const char* key) {
    const auto found = info.find(key);
    return found == info.end() ? nullptr : std::get_if<T>(&found->second);
}

std::optional<std::string> infoText(const StorageCatalogCollector::MediaInfo& info, const char* key) {
    const auto* value = infoValue<std::string>(info, key);
    return value ? std::optional(*value) : std::nullopt;
}
std::optional<bool> infoBool(const StorageCatalogCollector::MediaInfo& info, const char* key) {
    const auto* value = infoValue<bool>(info, key);
    return value ? std::optional(*value) : std::nullopt;
}
std::optional<std::uint64_t> infoUnsigned(const StorageCatalogCollector::MediaInfo& info, const char* key) {
    const auto* value = infoValue<std::uint64_t>(info, key);
    return value ? std::optional(*value) : std::nullopt;
}
std::optional<std::int64_t> infoInteger(const StorageCatalogCollector::MediaInfo& info, const char* key) {
    const auto* value = infoValue<std::int64_t>(info, key);
    return value ? std::optional(*value) : std::nullopt;
}

// The first source of a chain that converts to a value.
template <class Convert>
auto firstOf(Convert convert, std::initializer_list<const StorageProperty*> sources) -> decltype(convert(nullptr)) {
    // The test is on the optional, not on the value inside it, so a present false or 0 ends the
    // search. Null sources are handed to convert like the others, so convert has to accept null.
    for (const StorageProperty* source : sources)
        if (auto value = convert(source)) return value;
    return std::nullopt;
}

const StorageProperty* at(const StorageDictionary& dictionary, const char* key) {
    return storageProperty(dictionary, key);
}

// An empty optional leaves the map untouched: no key is created, and a value stored earlier under
// that key stays.
template <class T>
void store(StorageCatalogCollector::MediaInfo& info, const char* key, const std::optional<T>& value) {
    if (value) info[key] = *value;
}

// Absence becomes an empty string, which is how the classifier's input expresses a missing text.
std::string lowered(const std::optional<std::string>& text) { return text ? storageLowercased(*text) : std::string(); }

}  // namespace

// The temporary environment may die after this call, because the members keep their own copies of
// the path and the shared pointers.
StorageCatalogCollector::StorageCatalogCollector() : StorageCatalogCollector(StorageEnvironment::system()) {}

StorageCatalogCollector::StorageCatalogCollector(const StorageEnvironment& environment)
    : root_(environment.root),
      fileSystems_(environment.fileSystems),
      nvmeLogs_(environment.nvmeLogs),
      verdicts_(environment.smartVerdicts) {
    // Without a probe session_ stays empty, and mediaRecords() then works with an empty set of
    // descriptions.
    if (environment.identityProbe) session_.emplace(environment.identityProbe, environment.root);
}

HardwareStorageCatalog StorageCatalogCollector::catalog() const {
    // The sort below handles pointers into this map, so it has to stay alive and unchanged until
    // the last item is built.
    const auto records = mediaRecords();
    std::vector<const MediaRecord*> ordered;
    ordered.reserve(records.size());
    for (const auto& [name, record] : records) ordered.push_back(&record);
    // The map iterates in plain string order, where "sda10" comes before "sda2"; natural order
    // puts "sda2" first. Items are numbered after this sort, so index follows the natural order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const MediaRecord* a, const MediaRecord* b) { return naturallyPrecedes(a->identifier, b->identifier); });
    HardwareStorageCatalog catalog;
    catalog.disks.reserve(ordered.size());
    for (std::size_t i = 0; i < ordered.size(); ++i)
        catalog.disks.push_back(buildCatalog(static_cast<std::int64_t>(i), *ordered[i]));
    return catalog;
}

std::map<std::string, StorageCatalogCollector::MediaRecord> StorageCatalogCollector::mediaRecords() const {
    return mediaRecords(StorageRegistry::read(root_));
}

// Builds the records in one pass over the registry, whatever order parents and children come in. A
// name that occurs in several entries ends up as one merged record.
std::map<std::string, StorageCatalogCollector::MediaRecord> StorageCatalogCollector::mediaRecords(
    const StorageRegistry& registry) const {
    const auto descriptions = session_ ? session_->describe(registry) : std::map<std::string, StorageDictionary>{};
    const StorageDictionary noDescription;
    // Collected once before the loop, so a drive's health log is not read again for each medium
    // stacked on it.
    const DriveVerdicts verdicts = driveVerdicts(registry);
    std::map<std::string, MediaRecord> records;
    for (const auto& entry : registry.entries()) {
        const auto bsdName = storageStringValue(at(entry.properties, "BSD Name"));
        // An entry without a name gets no record, but media above it are still linked, since
        // parentBSDName() climbs past unnamed ancestors.
        if (!bsdName) continue;
        const auto found = descriptions.find(*bsdName);
        const StorageDictionary& description = found == descriptions.end() ? noDescription : found->second;
        const auto parent = parentBSDName(registry, entry);

        MediaRecord record;
        // A record may already exist because a child named it as parent or because the name came
        // up before. Starting from it keeps the children collected so far.
        if (const auto existing = records.find(*bsdName); existing != records.end()) record = existing->second;
        else record.identifier = *bsdName;
        // The first parent found is kept when a later entry of the same name has another one.
        if (!record.parentIdentifier) record.parentIdentifier = parent;
        // For a repeated name the later entry's values replace equal keys, while keys it does not
        // supply keep their earlier values.
        for (auto& [key, value] : mediaInfo(*bsdName, registry, entry, description, verdicts))
            record.info[key] = std::move(value);
        records[*bsdName] = std::move(record);

        if (parent) {
            // The parent may not have been reached yet, so a record holding only its identifier is
            // created for the child to attach to. If "sda1" is read before "sda", the record "sda"
            // first holds just that child and gets its info when its own entry comes up.
            auto [slot, created] = records.try_emplace(*parent);
            if (created) slot->second.identifier = *parent;
            slot->second.childIdentifiers.insert(*bsdName);
        }
    }
    return records;
}

// Keys are the names from the block device listing, and smartStatusText() looks them up by
// registry entry name. A drive for which neither source answers has no key at all.
StorageCatalogCollector::DriveVerdicts StorageCatalogCollector::driveVerdicts(const StorageRegistry& registry) const {
    DriveVerdicts verdicts;
    for (const auto& [name, device] : platform::readBlockDeviceListing(root_)) {
        const StorageRegistryEntry* entry = registry.entry(name);
        // A device with a parent is skipped because it takes the verdict of the drive below it
        // through the walk in smartStatusText().
        if (!entry || registry.parent(*entry) || StorageSMARTReader::hasNoDriveHealth(name)) continue;
        // The health log answers at once, so it is read now; the tool's answer is the reader's.
        if (const StorageRegistryEntry* controller = StorageSMARTReader::smartCapableAncestor(registry, *entry);
            controller && nvmeLogs_) {
            // An unreadable log is not final: control falls through to the verdict store. The
            // dereference needs the entry found by smartCapableAncestor to carry an
            // nvmeController.
            if (const auto log = nvmeLogs_->readHealthLog(*controller->device.nvmeController)) {
                verdicts[name] = StorageSMARTReader::nvmeVerdict(*log);
                continue;
            }
        }
        if (!verdicts_) continue;
        if (auto status = verdicts_->status(name, device)) verdicts[name] = std::move(*status);
    }
    return verdicts;
}

// Returns the nearest ancestor that has a name. The walk starts at the parent, so the entry's own
// name is not considered; at the bottom of a stack the result is empty.
std::optional<std::string> StorageCatalogCollector::parentBSDName(const StorageRegistry& registry,
                                                                  const StorageRegistryEntry& entry) {
    std::optional<std::string> name;
    walkUp(registry, registry.parent(entry), [&](const StorageRegistryEntry& ancestor) {
        name = storageStringValue(at(ancestor.properties, "BSD Name"));
        return name.has_value();
    });
    return name;
}

// Copies the nearest non-empty dictionary stored under key, starting with the entry itself.
// Dictionaries of different levels are not merged: if a partition has one holding just a vendor,
// the drive's serial number below it is not picked up.
StorageDictionary StorageCatalogCollector::characteristics(const std::string& key, const StorageRegistry& registry,
                                                           const StorageRegistryEntry& entry) {
    StorageDictionary result;
    walkUp(registry, &entry, [&](const StorageRegistryEntry& candidate) {
        const StorageDictionary* dictionary = storageDictionary(candidate.properties, key);
        // An empty dictionary counts as missing; stopping here would hide a filled one further
        // down.
        if (!dictionary || dictionary->empty()) return false;
        result = *dictionary;
        return true;
    });
    return result;
}

// Finds the nearest entry that has the key and returns a pointer that owns nothing, so the
// registry must outlive its use. The walk stops at the first value present, even one the caller's
// converter then rejects.
const StorageProperty* StorageCatalogCollector::registryValue(const std::string& key, const StorageRegistry& registry,
                                                              const StorageRegistryEntry& entry) {
    const StorageProperty* value = nullptr;
    walkUp(registry, &entry, [&](const StorageRegistryEntry& candidate) {
        value = storageProperty(candidate.properties, key);
        return value != nullptr;
    });
    return value;
}

std::optional<std::string> StorageCatalogCollector::smartStatusText(const StorageRegistry& registry,
                                                                    const StorageRegistryEntry& entry,
                                                                    const StorageDictionary& description,
                                                                    const StorageDictionary& deviceChar,
                                                                    const DriveVerdicts& verdicts) {
    const StorageDictionary& P = entry.properties;
    // Order decides: description, the entry's own properties, device characteristics, then the
    // whole stack. The list is built before firstOf runs, so both registryValue() walks take place
    // even when an earlier source wins.
    if (auto text = firstOf(storageStringValue,
                            {at(description, "SMART Status"), at(description, "SMARTStatus"), at(P, "SMART Status"),
                             at(P, "SMARTStatus"), at(deviceChar, "SMART Status"), at(deviceChar, "SMARTStatus"),
                             registryValue("SMART Status", registry, entry),
                             registryValue("SMARTStatus", registry, entry)}))
        return text;
    // No property carries a verdict here: the drive's comes from its health log or the SMART tool.
    std::optional<std::string> verdict;
    // Starts at the medium itself and goes down to its drive: for "nvme0n1p2" the map has no
    // verdict, so the one under "nvme0n1" is used. An empty verdict text is passed over and the
    // walk goes on.
    walkUp(registry, &entry, [&](const StorageRegistryEntry& candidate) {
        const auto found = verdicts.find(candidate.name());
        if (found != verdicts.end() && !found->second.empty()) verdict = found->second;
        return verdict.has_value();
    });
    return verdict;
}

// The nearer source wins even when it says false: a false "SMART Capable" on the entry hides a
// true one on the drive below. An empty result means that nothing states the capability, which
// smartState() treats differently from false.
std::optional<bool> StorageCatalogCollector::smartCapability(const StorageRegistry& registry,
                                                             const StorageRegistryEntry& entry,
                                                             const StorageDictionary& deviceChar) {
    const StorageDictionary& P = entry.properties;
    return firstOf(storageBoolValue,
                   {at(P, "NVMe SMART Capable"), at(P, "SMART Capable"), at(deviceChar, "NVMe SMART Capable"),
                    at(deviceChar, "SMART Capable"), registryValue("NVMe SMART Capable", registry, entry),
                    registryValue("SMART Capable", registry, entry)});
}

// Tries the explicit flag, then the medium type text, then the media name. A type text that
// matches none of the words falls through to the name.
std::optional<bool> StorageCatalogCollector::solidState(const StorageDictionary& deviceChar,
                                                        const std::optional<std::string>& mediaName) {
    if (const auto flag = storageBoolValue(at(deviceChar, "Solid State"))) return flag;
    if (const auto medium = storageStringValue(at(deviceChar, "Medium Type"))) {
        const std::string type = storageLowercased(*medium);
        if (type.find("solid") != std::string::npos) return true;
        if (type.find("rotational") != std::string::npos) return false;
        if (type.find("hard disk") != std::string::npos) return false;
    }
    if (!mediaName) return std::nullopt;
    // A name decides either way: "Example SSD 500" gives true, and a name without "ssd" gives
    // false rather than unknown. Only a missing name leaves the answer open.
    return storageLowercased(*mediaName).find("ssd") != std::string::npos;
}

// Maps the verdict text and the capability flag to one state. Recognised text outranks the flag:
// "Not Supported" gives unsupported and not capable even when capable is true, and " Verified\n"
// is trimmed and lowercased to "verified" first.
StorageCatalogCollector::SmartState StorageCatalogCollector::smartState(const std::optional<std::string>& status,
                                                                        std::optional<bool> capable) {
    std::string text = status.value_or("");
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isBlank(text.back())) text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isBlank));
    text = storageLowercased(std::move(text));
    if (text == "verified") return {HardwareSmartStatus::verified, true};
    if (text == "failing" || text == "about to fail") return {HardwareSmartStatus::failing, true};
    if (text == "not supported" || text == "unsupported") return {HardwareSmartStatus::unsupported, false};
    // Blank or unrecognised text leaves the decision to the flag. An empty optional equals neither
    // true nor false, so a drive with no flag reaches the last return: unknown and not capable.
    if (capable == true) return {HardwareSmartStatus::unknown, true};
    if (capable == false) return {HardwareSmartStatus::unsupported, false};
    return {HardwareSmartStatus::unknown, false};
}

// Collects what is known of one medium, taking texts from the description D before the registry
// where both are sources. Both characteristics dictionaries may come from a lower entry, which is
// how a partition gets its drive's vendor and serial number.
StorageCatalogCollector::MediaInfo StorageCatalogCollector::mediaInfo(const std::string& bsdName,
                                                                      const StorageRegistry& registry,
                                                                      const StorageRegistryEntry& entry,
                                                                      const StorageDictionary& D,
                                                                      const DriveVerdicts& verdicts) const {
    (void)bsdName;
    const StorageDictionary& P = entry.properties;
    const StorageDictionary deviceChar = characteristics("Device Characteristics", registry, entry);
    const StorageDictionary protocolChar = characteristics("Protocol Characteristics", registry, entry);
    // Held in a local so that its address can stand in a source list below; it must outlive those
    // calls.
    const StorageProperty registryName(entry.name());
    const auto mountPath = storageStringValue(at(D, Key::volumePath));
    std::optional<StorageVolumeCapacity> capacity;
    // Only a mounted medium can be measured. Without an identity probe there is no mount path, and
    // so no capacity either.
    if (mountPath && fileSystems_) capacity = StorageVolumeCapacity::measure(*mountPath, std::nullopt, *fileSystems_);

    MediaInfo info;
    // Block devices have no class names: every medium is of the one generic media class.
    store(info, "Content", firstOf(storageStringValue, {at(D, Key::mediaContent), at(P, "Content")}));
    store(info, "WholeDisk", firstOf(storageBoolValue, {at(P, "Whole")}));
    store(info, "Writable", firstOf(storageBoolValue, {at(P, "Writable")}));
    // "Ejectable" is consulted only when "Removable" gives no value; a present false is final.
    store(info, "Removable", firstOf(storageBoolValue, {at(P, "Removable"), at(P, "Ejectable")}));
    store(info, "Size", firstOf(storageUInt64Value, {at(P, "Size")}));
    store(info, "DeviceBlockSize", firstOf(storageIntValue, {at(P, "Preferred Block Size")}));
    // The kernel name is the last resort, so a medium without a media or product name is called,
    // for example, "sda1". solidState() receives this same text below.
    const auto mediaName =
        firstOf(storageStringValue, {at(D, Key::mediaName), at(deviceChar, "Product Name"), &registryName});
    store(info, "MediaName", mediaName);
    store(info, "IORegistryEntryName", storageStringValue(&registryName));
    store(info, "VolumeName", storageStringValue(at(D, Key::volumeName)));
    store(info, "FilesystemName", storageStringValue(at(D, Key::volumeKind)));
    store(info, "MountPoint", mountPath);
    if (capacity) {
        // These figures describe the mounted file system, while "Size" above is the device's own.
        // They have separate keys so that buildCatalog() can choose between them.
        info["TotalSize"] = capacity->totalBytes;
        info["FreeSpace"] = capacity->freeBytes;
        info["UsedSpace"] = capacity->usedBytes;
    }
    store(info, "Internal", firstOf(storageInternalLocation, {at(protocolChar, "Physical Interconnect Location"),
                                                              at(deviceChar, "Physical Interconnect Location")}));
    std::optional<std::string> busProtocol;
    // Must be tested before the interconnect: the characteristics may have been found on an entry
    // below the RAID set, and the set would then report that device's bus. A missing flag does not
    // equal true and takes the other branch.
    if (storageBoolValue(at(P, "RAID")) == true) busProtocol = kRAIDProtocolName;
    else busProtocol = firstOf(storageStringValue, {at(protocolChar, "Physical Interconnect"),
                                                    at(deviceChar, "Physical Interconnect")});
    store(info, "BusProtocol", busProtocol);
    store(info, "Vendor", storageStringValue(at(deviceChar, "Vendor Name")));
    store(info, "SerialNumber", storageStringValue(at(deviceChar, "Serial Number")));
    store(info, "Revision", storageStringValue(at(deviceChar, "Product Revision Level")));
    store(info, "SolidState", solidState(deviceChar, mediaName));
    // This marker and the protocol text each suffice for the classifier to call the medium a disk
    // image.
    if (busProtocol && storageLowercased(*busProtocol).find("disk image") != std::string::npos)
        info["VirtualOrPhysical"] = std::string("Virtual");
    store(info, "SMARTStatus", smartStatusText(registry, entry, D, deviceChar, verdicts));
    store(info, "SMARTCapable", smartCapability(registry, entry, deviceChar));
    return info;
}

// Lowercases the texts because the classifier compares them with lower-case words; the identifier
// is passed unchanged.
HardwareDiskKind StorageCatalogCollector::mediaKind(const std::string& identifier,
                                                    const std::optional<std::string>& parentIdentifier,
                                                    const MediaInfo& info) {
    StorageMediaKindClassifier::Input input;
    input.identifier = identifier;
    input.content = lowered(infoText(info, "Content"));
    input.mediaName = lowered(infoText(info, "MediaName"));
    input.registryName = lowered(infoText(info, "IORegistryEntryName"));
    // mediaInfo() stores no such key, so this is empty for its records, and a whole disk without a
    // parent can then count as a drive.
    input.registryClassName = lowered(infoText(info, "RegistryClassName"));
    input.protocolName = lowered(infoText(info, "BusProtocol"));
    input.virtualOrPhysical = lowered(infoText(info, "VirtualOrPhysical"));
    input.wholeDisk = infoBool(info, "WholeDisk").value_or(false);
    input.parentIdentifier = parentIdentifier;
    // Presence is what counts here, so an empty volume name that was stored also qualifies.
    input.hasVolumeIdentity = infoText(info, "VolumeName") || infoText(info, "MountPoint");
    return StorageMediaKindClassifier::classify(input);
}

// Works from the record alone, with no access to the machine. A record created only as a child's
// parent has empty info, and its item then consists of the identifier, links and defaults.
HardwareDiskCatalogItem StorageCatalogCollector::buildCatalog(std::int64_t index, const MediaRecord& record) {
    const MediaInfo& info = record.info;
    HardwareDiskCatalogItem item;
    item.index = index;
    item.identifier = record.identifier;
    item.parentIdentifier = record.parentIdentifier;
    item.childIdentifiers.assign(record.childIdentifiers.begin(), record.childIdentifiers.end());
    // The set is in plain string order, so the children are sorted again to match the order of the
    // catalogue's items.
    std::stable_sort(item.childIdentifiers.begin(), item.childIdentifiers.end(), naturallyPrecedes);
    item.mediaName = infoText(info, "MediaName");
    item.content = infoText(info, "Content");
    // The name is never missing: volume name, else media name, else content, else the identifier.
    item.name = infoText(info, "VolumeName").value_or(item.mediaName.value_or(item.content.value_or(record.identifier)));
    item.filesystemName = infoText(info, "FilesystemName");
    item.mountPoint = infoText(info, "MountPoint");
    item.kind = mediaKind(record.identifier, record.parentIdentifier, info);
    const auto solid = infoBool(info, "SolidState");
    // Keeps the three cases apart: a missing value is unknown, not rotational.
    item.driveKind = !solid ? HardwareDriveKind::unknown : *solid ? HardwareDriveKind::solidState : HardwareDriveKind::rotational;
    item.isInternal = infoBool(info, "Internal").value_or(false);
    item.isRemovable = infoBool(info, "Removable").value_or(false);
    item.isWritable = infoBool(info, "Writable").value_or(false);
    item.isBootable = false;
    item.isWholeDisk = infoBool(info, "WholeDisk").value_or(false);
    // The measured file-system total takes precedence over the device size, so that size, free and
    // used bytes share one basis. With a Size of 1000 and a TotalSize of 960 the item reports 960;
    // unmounted, it reports 1000.
    item.sizeBytes = infoUnsigned(info, "TotalSize");
    if (!item.sizeBytes) item.sizeBytes = infoUnsigned(info, "Size");
    item.freeBytes = infoUnsigned(info, "FreeSpace");
    item.usedBytes = infoUnsigned(info, "UsedSpace");
    item.vendor = infoText(info, "Vendor");
    item.protocolName = infoText(info, "BusProtocol");
    // Follows the defaulted flag above, so a medium whose location is not known reads "External".
    item.locationDescription = item.isInternal ? "Internal" : "External";
    item.serialNumber = infoText(info, "SerialNumber");
    item.revision = infoText(info, "Revision");
    item.blockSizeBytes = infoInteger(info, "DeviceBlockSize");
    // Text and flag are judged together, so the item's status and capability come from one
    // decision.
    const SmartState smart = smartState(infoText(info, "SMARTStatus"), infoBool(info, "SMARTCapable"));
    item.smartStatus = smart.status;
    item.smartCapable = smart.capable;
    return item;
}

}  // namespace korvel
