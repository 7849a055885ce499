/*
 * Converts the processor description to and from a keyed JSON object. Plain values are handled
 * here, while the elements of the two lists go through the conversion pairs of their own types.
 * The same thirteen keys appear in both directions, each with the same choice of required or
 * optional, and the two functions have to change together.
 */
#include "KorvelFoundation/Inventory/SystemCPUInventory.hpp"

namespace korvel {

void to_json(JSON& json, const SystemCPUInventory& value) {
    KeyedEncoder encoder(json);
    encoder.optional("name", value.name);
    encoder.optional("architecture", value.architecture);
    encoder.required("isAppleSilicon", value.isAppleSilicon);
    encoder.required("logicalCores", value.logicalCores);
    encoder.required("physicalCores", value.physicalCores);
    // The counts by kind are optional, so a processor without such a split stays distinct from one
    // that reports 0 cores of a kind.
    encoder.optional("performanceCores", value.performanceCores);
    encoder.optional("efficiencyCores", value.efficiencyCores);
    encoder.optional("frequencyHz", value.frequencyHz);
    encoder.optional("l2CacheBytes", value.l2CacheBytes);
    encoder.optional("l3CacheBytes", value.l3CacheBytes);
    encoder.optional("family", value.family);
    encoder.required("cores", value.cores);
    encoder.required("performanceLevels", value.performanceLevels);
}

void from_json(const JSON& json, SystemCPUInventory& value) {
    KeyedDecoder decoder(json);
    decoder.optional("name", value.name);
    decoder.optional("architecture", value.architecture);
    decoder.required("isAppleSilicon", value.isAppleSilicon);
    decoder.required("logicalCores", value.logicalCores);
    decoder.required("physicalCores", value.physicalCores);
    decoder.optional("performanceCores", value.performanceCores);
    decoder.optional("efficiencyCores", value.efficiencyCores);
    decoder.optional("frequencyHz", value.frequencyHz);
    decoder.optional("l2CacheBytes", value.l2CacheBytes);
    decoder.optional("l3CacheBytes", value.l3CacheBytes);
    decoder.optional("family", value.family);
    // Each element decodes strictly, so a single core with an unlisted kind fails the whole
    // processor, not just that entry.
    decoder.required("cores", value.cores);
    decoder.required("performanceLevels", value.performanceLevels);
}

}  // namespace korvel
