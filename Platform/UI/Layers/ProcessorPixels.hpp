#pragma once

// What the processor offers the pixel loops that lay frames (the layers' fades, the visuals, the icon wall), asked
// once per process: the wider registers, and the prefetch of lines for writing and for reading.

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
// Loops eight pixels at a time are built for x86-64 with GCC's target attribute, and taken where the processor
// has AVX2 (`hasEightPixelLanes`).
#define KORVEL_EIGHT_PIXELS 1
#define KORVEL_AVX2 __attribute__((target("avx2")))
#endif

namespace platform::pixels {

// Whether this processor runs the eight-pixel (AVX2) loops.
inline bool hasEightPixelLanes() {
#if defined(KORVEL_EIGHT_PIXELS)
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

// Asks for the lines of a row's pixels [begin, end) to be brought in for writing, ahead of the stores: the display
// server read them at the last frame, from another core, and a store to such a line waits until the line is this
// core's alone. Where the processor has no prefetch for writing, they are fetched to be read.
inline void prefetchForWriting(const std::uint32_t* row, int begin, int end) {
    if (begin >= end) return;
#if defined(KORVEL_EIGHT_PIXELS)
    static const bool forWriting = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & bit_PRFCHW) != 0;
    }();
    if (forWriting) {
        for (int x = begin; x < end; x += 16) asm volatile("prefetchw %0" : : "m"(*reinterpret_cast<const char*>(row + x)));
        asm volatile("prefetchw %0" : : "m"(*reinterpret_cast<const char*>(row + end - 1)));
        return;
    }
#endif
    for (int x = begin; x < end; x += 16) __builtin_prefetch(row + x, 1, 3);
    __builtin_prefetch(row + end - 1, 1, 3);
}

// Asks for the lines of a row's pixels [begin, end) to be brought in to be read. Written as the instruction itself
// where it can be: GCC takes a function that does nothing but `__builtin_prefetch` for one without effect and drops
// every call to it, as it did to the icon wall's asks (a lambda of such loops); an `asm volatile` is kept.
inline void prefetchForReading(const std::uint32_t* row, int begin, int end) {
    if (begin >= end) return;
#if defined(KORVEL_EIGHT_PIXELS)
    for (int x = begin; x < end; x += 16) asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(row + x)));
    asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(row + end - 1)));
#else
    for (int x = begin; x < end; x += 16) __builtin_prefetch(row + x, 0, 3);
    __builtin_prefetch(row + end - 1, 0, 3);
#endif
}

}  // namespace platform::pixels
