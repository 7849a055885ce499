#pragma once

#include <cstdint>

#include <QString>

#include "KorvelKit/Sources/KorvelFoundation/Formatters/ValueText.hpp"

namespace korvel {

/// A byte count as the result screens show it: every unit allowed, file count style.
inline QString resultSizeText(std::uint64_t bytes) {
    return QString::fromStdString(byteCountString(bytes, platform::ByteCountFormatter::useAll,
                                                  platform::ByteCountFormatter::CountStyle::file, false));
}

}  // namespace korvel

