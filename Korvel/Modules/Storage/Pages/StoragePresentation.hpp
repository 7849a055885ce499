#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "KorvelFoundation/Inventory/HardwareDiskCatalogItem.hpp"

namespace korvel::storagepages {

/// A drive or volume's picture at `size` points: the desktop theme's drive icon, else our own drive symbol.
QImage diskImage(const HardwareDiskCatalogItem& disk, int size = 128);
/// A byte count as the storage pages show it: every unit allowed, file count style.
QString byteText(std::uint64_t bytes);

}  // namespace korvel::storagepages
