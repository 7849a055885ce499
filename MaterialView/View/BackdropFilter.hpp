#pragma once

#include <QImage>

namespace brenlow {

/// The backdrop's filters, in the order the material applies them: saturation (1 keeps the colours, 0 makes
/// grey; luminance-preserving), a Gaussian blur of `blurRadius` pixels, then brightness (added to each
/// channel). Works on premultiplied ARGB; the image is converted when it is not.
void filterBackdrop(QImage& image, double saturation, double blurRadius, double brightness);

/// The largest blur radius the material paints with, in points. The backdrop is grabbed with a margin of one
/// radius on every side, so an unbounded radius would grab (and blur) an image of any size at every paint;
/// beyond this radius the blur of a panel is a flat average anyway.
inline constexpr double maximumBackdropBlurRadius = 100;

/// The radius a backdrop is painted with: `radius` within 0 and `maximumBackdropBlurRadius` (0 when it is not
/// a number). The view keeps reporting the radius it was given.
double paintedBlurRadius(double radius);

}  // namespace brenlow
