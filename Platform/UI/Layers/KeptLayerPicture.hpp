#pragma once

#include <cstdint>

#include <QImage>

#include "Platform/UI/Animation/AnimationLoop.hpp"

class QPainter;

namespace platform {

class LayerHostWidget;

/// A layer host's tree drawn into a kept picture, for hosts whose layers move all the time (a background's
/// bands, a grid of icon stacks): a repaint for anything else (what lies over or under the host) copies the
/// picture, and while the layers move the host is drawn again at most `framesPerSecond` times a second, at
/// frames of the shared clock, instead of at every frame. The clock is asked for frames only while a change
/// waits. With animation off a change is drawn at once. Main thread only.
class KeptLayerPicture {
public:
    KeptLayerPicture(LayerHostWidget& host, int framesPerSecond);

    /// The host's layerTreeNeedsDisplay: the picture is out of date; the host is drawn again now or at the next
    /// due frame.
    void needsDisplay();
    /// The host's paintEvent: draws the picture, first anew when it is out of date.
    void paint(QPainter& painter);
    /// The host was hidden: the picture is let go.
    void hidden();

    /// How many times the host asked to be drawn again, and how many times the picture was drawn anew.
    std::uint64_t displayCount() const { return displays_; }
    std::uint64_t pictureCount() const { return pictures_; }

private:
    void display();

    LayerHostWidget& host_;
    double interval_;
    AnimationLoop wait_;
    double lastDisplay_ = -1e9;
    QImage picture_;
    bool stale_ = true;
    std::uint64_t displays_ = 0;
    std::uint64_t pictures_ = 0;
};

}  // namespace platform
