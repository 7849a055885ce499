#pragma once

namespace brenlow {

// The range expressions that the clamping helpers take.
template <class T>
struct ClosedRange {  // lower...upper
    T lower, upper;
};
template <class T>
struct HalfOpenRange {  // lower..<upper
    T lower, upper;
};
template <class T>
struct PartialRangeFrom {  // lower...
    T lower;
};
template <class T>
struct PartialRangeThrough {  // ...upper
    T upper;
};
template <class T>
struct PartialRangeUpTo {  // ..<upper
    T upper;
};

}  // namespace brenlow
