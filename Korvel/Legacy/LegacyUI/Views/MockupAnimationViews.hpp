#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QPointF>
#include <QString>
#include <QWidget>

#include "Platform/UI/Layers/LayerHostWidget.hpp"

class QLabel;
class QPushButton;

// Looping mock-ups that show a user the steps of granting the program a permission in a system's settings.
// No screen of the program on Linux shows them: the desktop has neither step (full disk access, approving a
// storage driver); they play with our own neutral artwork.
namespace korvel {

/// A cubic pointer path: from `start` through the two control points to `end`, then a move to `trailing`.
struct PointerPath {
    QPointF start;
    QPointF end;
    QPointF control1;
    QPointF control2;
    QPointF trailing;
    QPainterPath path() const;
};

/// The full-disk-access mock-up, 680 by 400 points, flipped (origin top left): a settings window that zooms onto
/// its security area, a lock, an authentication sheet, the program's entry, its box and a pointer moving between
/// them. One run lasts 14.700234 s; then the tree is built anew and the run plays again, for as long as the view
/// exists. With animation switched off it shows the last step and stays.
class DiskAccessAnimationView : public platform::LayerHostWidget {
public:
    static constexpr double runDuration = 14.700234;
    static const PointerPath paths[3];

    explicit DiskAccessAnimationView(QWidget* parent = nullptr);
    ~DiskAccessAnimationView() override;
    /// Drops the tree with its animations and builds a new one: one tree, and one run that goes on, however
    /// often it is called.
    void restart();
    /// How many runs have started.
    int runs() const { return runs_; }
    /// The layer named `name` in the current tree (none when there is none).
    std::shared_ptr<platform::Layer> layerNamed(const QString& name) const;
    /// The name of the topmost layer at a point of the view, as a click on it finds it.
    QString layerNameAt(const QPointF& point) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build();
    int runs_ = 0;
    std::uint64_t run_ = 0;  // the current run; a completion of an earlier one does nothing
    bool ending_ = false;
};

/// The driver-approval mock-up, 592 by 356 points, flipped: a desktop with a menu bar, its menu and settings item,
/// a dock of placeholder icons with the program's icon and a bouncing settings icon, the settings and security
/// windows with the allow button, and a pointer, zoomed in and out. Idle until the first restart(); one run lasts
/// 17.700234 s, then it plays again. With animation switched off it shows the last step and stays.
class DriverPermissionAnimationView : public platform::LayerHostWidget {
public:
    static constexpr double runDuration = 17.700234;
    static const PointerPath paths[3];

    explicit DriverPermissionAnimationView(QWidget* parent = nullptr);
    ~DriverPermissionAnimationView() override;
    void restart();
    int runs() const { return runs_; }
    std::shared_ptr<platform::Layer> layerNamed(const QString& name) const;
    /// The trash's outline in its shape layer's coordinates.
    static QPainterPath trashOutline();

private:
    void build();
    int runs_ = 0;
    std::uint64_t run_ = 0;  // the current run; a completion of an earlier one does nothing
    bool ending_ = false;
};

/// The approval mock-up over a title, a subtitle and a "Done" button that it reports through
/// `donePressCallback`. 624 by 472 points.
class DriverInstallationApprovalView : public QWidget {
public:
    explicit DriverInstallationApprovalView(QWidget* parent = nullptr);
    std::function<void()> donePressCallback;
    void donePress();

    DriverPermissionAnimationView* driverPermissionView() const { return animation_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QPushButton* doneButton() const { return done_; }
    /// A plain, centred label of the system font at `pointSize` in the secondary label colour when `secondary`.
    static QLabel* makeLabel(double pointSize, bool secondary);

private:
    DriverPermissionAnimationView* animation_;
    QLabel* title_;
    QLabel* subtitle_;
    QPushButton* done_;
};

}  // namespace korvel
