#include "KorvelFoundation/Stats/StatsStorageVolumeSnapshot.hpp"

namespace korvel {

std::uint64_t StatsStorageVolumeSnapshot::derivedUsedBytes(std::uint64_t freeBytes,
                                                           std::uint64_t totalBytes) {
    return freeBytes > totalBytes ? 0 : totalBytes - freeBytes;
}

std::uint64_t StatsStorageVolumeSnapshot::derivedAvailableBytes(std::uint64_t freeBytes,
                                                                std::uint64_t purgeableBytes,
                                                                std::uint64_t totalBytes) {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(freeBytes, purgeableBytes, &sum) || sum >= totalBytes) return totalBytes;
    return sum;
}

StatsStorageVolumeSnapshot StatsStorageVolumeSnapshot::make(
    std::int64_t index, std::string identifier, std::string name, StatsStorageDriveKind driveKind,
    std::uint64_t freeBytes, std::uint64_t totalBytes, std::optional<std::uint64_t> usedBytes,
    std::optional<std::uint64_t> availableBytes, std::uint64_t purgeableBytes,
    std::optional<std::int64_t> health, Date updatedAt, std::optional<std::string> containerIdentifier) {
    StatsStorageVolumeSnapshot volume;
    volume.index = index;
    volume.identifier = std::move(identifier);
    volume.name = std::move(name);
    volume.driveKind = driveKind;
    volume.freeBytes = freeBytes;
    volume.totalBytes = totalBytes;
    volume.usedBytes = usedBytes.value_or(derivedUsedBytes(freeBytes, totalBytes));
    volume.availableBytes =
        availableBytes.value_or(derivedAvailableBytes(freeBytes, purgeableBytes, totalBytes));
    volume.purgeableBytes = purgeableBytes;
    volume.health = health;
    volume.updatedAt = updatedAt;
    volume.containerIdentifier = std::move(containerIdentifier);
    return volume;
}

void to_json(JSON& json, const StatsStorageVolumeSnapshot& volume) {
    KeyedEncoder encoder(json);
    encoder.required("index", volume.index);
    encoder.required("identifier", volume.identifier);
    encoder.required("name", volume.name);
    encoder.required("driveKind", volume.driveKind);
    encoder.required("freeBytes", volume.freeBytes);
    encoder.required("totalBytes", volume.totalBytes);
    encoder.required("usedBytes", volume.usedBytes);
    encoder.required("availableBytes", volume.availableBytes);
    encoder.required("purgeableBytes", volume.purgeableBytes);
    encoder.optional("health", volume.health);
    encoder.required("updatedAt", volume.updatedAt);
    encoder.optional("containerIdentifier", volume.containerIdentifier);
}

void from_json(const JSON& json, StatsStorageVolumeSnapshot& volume) {
    // One key after another, so the first bad key is the one reported.
    KeyedDecoder decoder(json);
    const auto freeBytes = decoder.required<std::uint64_t>("freeBytes");
    const auto totalBytes = decoder.required<std::uint64_t>("totalBytes");
    const auto purgeableBytes = decoder.defaulted<std::uint64_t>("purgeableBytes", 0);
    auto index = decoder.required<std::int64_t>("index");
    auto identifier = decoder.required<std::string>("identifier");
    auto name = decoder.required<std::string>("name");
    const auto driveKind = decoder.defaulted("driveKind", StatsStorageDriveKind::solidState);
    const auto usedBytes = decoder.optional<std::uint64_t>("usedBytes");
    const auto availableBytes = decoder.optional<std::uint64_t>("availableBytes");
    const auto health = decoder.optional<std::int64_t>("health");
    const auto updatedAt = decoder.optional<Date>("updatedAt");
    auto containerIdentifier = decoder.optional<std::string>("containerIdentifier");
    volume =
        StatsStorageVolumeSnapshot::make(index, std::move(identifier), std::move(name), driveKind, freeBytes,
                                         totalBytes, usedBytes, availableBytes, purgeableBytes, health,
                                         updatedAt.value_or(Date::now()), std::move(containerIdentifier));
}

}  // namespace korvel
