#pragma once

#include <memory>
#include <optional>

#include <QRect>
#include <QSize>

#include "BrenlowCore/Navigation/ToolbarWindow.hpp"
#include "Platform/Core/Defaults/UserDefaults.hpp"

namespace korvel {

/// The main window: the toolbar strip over the page navigation, at least 720 x 520, so that it fits whole on a
/// 1024 x 600 screen with a panel; it opens at 980 x 612 where the screen has room, else as large as the screen's
/// free area allows, and always with its top-left on the screen's free area. Its frame is saved under the
/// autosave name "Main" on every move and resize and restored at the next start.
class MainWindowController final : public brenlow::ToolbarWindow {
public:
    static constexpr QSize minSize{720, 520};
    static constexpr QSize defaultSize{980, 612};
    /// The size of a first start on a screen whose free area is `available`: the default size, made smaller
    /// (never below the minimum) where the screen has less room.
    static QSize initialSize(const QRect& available);
    /// Where a window of `frame` opens on a screen whose free area is `available`: where it asked, moved only as
    /// far as needed to lie whole inside the area; a window larger than the area keeps its top-left (and so its
    /// toolbar strip) on it, at the area's left or top edge.
    static QPoint placedOnScreen(const QRect& frame, const QRect& available);

    MainWindowController(QWidget* host, std::shared_ptr<platform::UserDefaults> defaults, QWidget* parent = nullptr);

    /// The program's icon, given to the window once its first frame is drawn.
    static constexpr const char* iconPath = ":/korvel/app/org.brenlow.Korvel.svg";

    /// Shows the window, raised and active; the first time, its icon follows its first frame.
    void showWindow();
    /// The proposed size raised to the minimum in each direction.
    static QSize windowWillResize(QSize proposed);
    /// "x y width height" and back; none for a text that is not four numbers or a size below the minimum.
    static std::optional<QRect> frameFromText(const std::string& text);
    static std::string frameText(const QRect& frame);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect centredIn(const QRect& available) const;
    void saveFrame();
    std::shared_ptr<platform::UserDefaults> defaults_;
    bool restoring_ = true;
    bool iconPending_ = true;
};

}  // namespace korvel
