#pragma once

#include <optional>
#include <string>

#include "KorvelFoundation/Inventory/HardwareDiskKind.hpp"

namespace korvel {

// Decides what kind of storage object a medium is from a few texts and flags about it. The texts are given in
// lower case (except the identifier); "contains" is a case-sensitive substring test. Pure and stateless.
struct StorageMediaKindClassifier {
    struct Input {
        std::string identifier;        // the medium's kernel name, as is
        std::string content;           // content type, partition table or partition type; empty when none
        std::string mediaName;
        std::string registryName;
        std::string registryClassName;
        std::string protocolName;
        std::string virtualOrPhysical;  // "virtual" for media on a disk-image bus
        bool wholeDisk = false;
        std::optional<std::string> parentIdentifier;
        bool hasVolumeIdentity = false;  // it has a volume name or a mount point

        friend bool operator==(const Input&, const Input&) = default;
    };

    static HardwareDiskKind classify(const Input& input);
    static bool isAPFSContainer(const Input& input);
    static bool isDiskImage(const Input& input);
};

}  // namespace korvel
