#pragma once

#include <cstdint>

#include "KorvelFoundation/Coding/KeyedCoding.hpp"
#include "KorvelFoundation/Coding/RawValueTable.hpp"

namespace korvel {

/// The kind of a file system object, numbered as the kernel's vnode types. The scanner creates only `file` and
/// `directory` nodes. (`character` is the character device; "char" is a keyword here.)
enum class NodeType : std::int64_t { none, file, directory, block, character, link, socket, fifo, bad, string, complex };

inline constexpr RawValueTable<NodeType, std::int64_t, 11> kNodeTypeRawValues{{{
    {NodeType::none, 0},
    {NodeType::file, 1},
    {NodeType::directory, 2},
    {NodeType::block, 3},
    {NodeType::character, 4},
    {NodeType::link, 5},
    {NodeType::socket, 6},
    {NodeType::fifo, 7},
    {NodeType::bad, 8},
    {NodeType::string, 9},
    {NodeType::complex, 10},
}}};

KORVEL_RAW_VALUE_CODING(NodeType, kNodeTypeRawValues)

}  // namespace korvel
