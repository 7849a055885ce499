#pragma once

#include "Platform/Core/Formatting/ByteCountFormatter.hpp"
#include "Platform/Core/Formatting/DateComponentsFormatter.hpp"
#include "Platform/Core/Formatting/DateFormatter.hpp"
#include "Platform/Core/Formatting/MeasurementFormatter.hpp"
#include "Platform/Core/Formatting/NumberFormatter.hpp"

/// The general library's own formatter objects: made on first use, never changed, shared by all threads. They
/// are separate objects from the product library's formatters even where the settings agree.
namespace brenlow::SharedFormatters {

const platform::DateFormatter& minuteTimestamp();          // "yyyy-MM-dd HH:mm"
const platform::DateComponentsFormatter& dayHourMinute();  // day, hour, minute; full style
const platform::NumberFormatter& decimalOneDigit();
const platform::NumberFormatter& percentOneDigit();
const platform::NumberFormatter& percentWhole();
const platform::NumberFormatter& fractionAsWholePercent();  // multiplier 100, 0...1, no fraction digits
const platform::NumberFormatter& percentWithoutSymbol();
const platform::NumberFormatter& wholeNumberUpTo255();
const platform::NumberFormatter& wholeNumber();
const platform::MeasurementFormatter& measurement();
const platform::ByteCountFormatter& memoryByteCount();
const platform::ByteCountFormatter& fileByteCount();

}  // namespace brenlow::SharedFormatters
