#pragma once

#include <QImage>

namespace platform {

/// Blurs an image in place with a close approximation of a Gaussian (three box passes per axis). `radius` is
/// in pixels and about twice the Gaussian's standard deviation, as shadow and blur radii are meant. The image
/// is converted to premultiplied ARGB first when it is not already.
void blurImage(QImage& image, double radius);

}  // namespace platform
