#pragma once

#include <QImage>

namespace brenlow {

/// The backdrop's filters, in the order the material applies them: saturation (1 keeps the colours, 0 makes
/// grey; luminance-preserving), a Gaussian blur of `blurRadius` pixels, then brightness (added to each
/// channel). Works on premultiplied ARGB; the image is converted when it is not.
void filterBackdrop(QImage& image, double saturation, double blurRadius, double brightness);

}  // namespace brenlow
