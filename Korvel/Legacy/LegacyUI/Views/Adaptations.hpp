#pragma once

#include <optional>

#include <QLabel>
#include <QPointer>
#include <QAbstractScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVariantMap>

#include "Platform/UI/Views/AnimatedValue.hpp"

class QVBoxLayout;

// Small adaptations of the toolkit's widgets: each keeps its base's behaviour except what is said here.
namespace korvel {

class NavigationTitleView;

/// The scroll area every scrolling view of the pages builds on: a viewport over content that is either one
/// document widget (`setWidget`, as a plain scroll area of controls) or drawn and placed by a subclass that
/// follows the scroll offset itself (the list engine). It can refuse the wheel: with scrolling off, wheel events
/// go on to the parent (an enclosing scroll area or the page) and this one does not move. Tab into a control of
/// the document brings it into view.
class DisablableScrollView : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(bool scrollEnabled READ scrollEnabled WRITE setScrollEnabled)
public:
    explicit DisablableScrollView(QWidget* parent = nullptr);
    bool scrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

    /// The document widget (owned by the view); replacing it deletes the old one.
    void setWidget(QWidget* widget);
    QWidget* widget() const { return widget_; }
    /// Gives the document widget back to the caller (none left in the view).
    QWidget* takeWidget();
    /// True: the document widget is given the viewport's size where it can take it (its minimum otherwise).
    bool widgetResizable() const { return widgetResizable_; }
    void setWidgetResizable(bool resizable);
    /// Scrolls so that `child` (inside the document widget) shows with the margins around it; anything else
    /// (none, a widget outside the document) changes nothing.
    void ensureWidgetVisible(QWidget* child, int xMargin = 50, int yMargin = 50);
    /// The top left point of the content shown at the viewport's top left.
    QPoint contentOffset() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QSize viewportSizeHint() const override;

private:
    void layoutDocument();

    bool scrollEnabled_ = true;
    bool layingOut_ = false;
    bool widgetResizable_ = false;
    QPointer<QWidget> widget_;
};

/// The pages' scroll view: no background of its own and scrolls set by the user (wheel, scroll bars, keys)
/// that move at once, while scrolls set by the program may move over a duration on the one animation clock
/// (at once with animation turned off). The list engine is one, and so is a plain scroll area of one widget.
class AnimatingScrollView : public DisablableScrollView {
    Q_OBJECT
public:
    explicit AnimatingScrollView(QWidget* parent = nullptr);
    /// Scrolls so that `point` of the content is at the top left, over `seconds` (ease in and out); held to the
    /// scroll range.
    void animateScroll(QPoint point, double seconds);
    /// Scrolls to `point` at once, ending a running animation.
    void scrollTo(QPoint point);
    bool isAnimatingScroll() const { return x_.isAnimating() || y_.isAnimating(); }
    /// Ends a running animation where it is now.
    void stopScrollAnimation();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyScroll();
    platform::AnimatedValue<double> x_{0.0};
    platform::AnimatedValue<double> y_{0.0};
};

/// A tab view without tabs or frame: its pages are switched by code.
class ContentTabView : public QTabWidget {
    Q_OBJECT
public:
    explicit ContentTabView(QWidget* parent = nullptr);
    /// A press in the tab view never moves the window.
    bool mouseDownCanMoveWindow() const { return false; }
};

/// A split view whose divider takes no room.
class DividerlessSplitView : public QSplitter {
    Q_OBJECT
public:
    explicit DividerlessSplitView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    int dividerThickness() const { return handleWidth(); }
};

/// An outline without disclosure triangles: rows are indented, but no expander is drawn.
class DisclosurelessOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit DisclosurelessOutlineView(QWidget* parent = nullptr);

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};

/// A wrapping text whose size is given in one dimension only: `vertical` reports the height its text takes at
/// the field's current width (and no width of its own), `horizontal` the width it takes on its current height
/// (and no height). Its size is worked out anew at every change of text.
class RSDimensionHuggingTextField : public QLabel {
    Q_OBJECT
public:
    enum class Dimension { vertical = 0, horizontal = 1 };
    RSDimensionHuggingTextField(Dimension dimension, QWidget* parent = nullptr);
    Dimension huggedDimension() const { return dimension_; }
    /// Changes the text and asks the layout for the new size.
    void setText(const QString& text);
    /// The size the design reports: −1 stands for "no intrinsic metric".
    QSize intrinsicContentSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    Dimension dimension_;
};

class RSHeightHuggingTextField : public RSDimensionHuggingTextField {
    Q_OBJECT
public:
    explicit RSHeightHuggingTextField(QWidget* parent = nullptr) : RSDimensionHuggingTextField(Dimension::vertical, parent) {}
};

class RSWidthHuggingTextField : public RSDimensionHuggingTextField {
    Q_OBJECT
public:
    explicit RSWidthHuggingTextField(QWidget* parent = nullptr) : RSDimensionHuggingTextField(Dimension::horizontal, parent) {}
};

/// The program's in-process announcement that vibrancy is switched: "org.brenlow.notification.togglevibrancy"
/// with the Boolean under "enableVibrancy" in its user info.
class VibrancyToggle : public QObject {
    Q_OBJECT
public:
    static constexpr const char* notificationName = "org.brenlow.notification.togglevibrancy";
    static VibrancyToggle& shared();
    /// Posts the announcement; no user info is told apart from an empty one.
    void post(const std::optional<QVariantMap>& userInfo);
    /// What a receiver makes of the user info: the Boolean under "enableVibrancy"; false when there is no user
    /// info, no such key or a value that is not a Boolean.
    static bool enablesVibrancy(const std::optional<QVariantMap>& userInfo);

signals:
    void toggled(bool enableVibrancy);
};

/// An image view whose vibrancy follows the toggle announcement (redrawn on each).
class VibrantImageView : public QLabel {
    Q_OBJECT
public:
    explicit VibrantImageView(QWidget* parent = nullptr);
    bool isVibrant() const { return vibrant_; }
    bool allowsVibrancy() const { return vibrant_; }

private:
    bool vibrant_ = true;
};

/// A text whose vibrancy follows the toggle announcement (redrawn on each).
class VibrantTextField : public QLabel {
    Q_OBJECT
public:
    explicit VibrantTextField(QWidget* parent = nullptr);
    bool isVibrant() const { return vibrant_; }
    bool allowsVibrancy() const { return vibrant_; }

private:
    bool vibrant_ = true;
};

/// A navigation title (at its class height) over any content, which fills the rest.
class NavigationHeaderWrappingView : public QWidget {
    Q_OBJECT
public:
    struct Model {
        /// The content to show; the wrapper takes it over.
        QPointer<QWidget> view;
        QString title;
        bool operator==(const Model& other) const { return view == other.view && title == other.title; }
        std::size_t hashValue() const;
    };

    explicit NavigationHeaderWrappingView(QWidget* parent = nullptr);
    /// Replaces the content entirely (the previous one is deleted) and shows the title.
    void setup(const Model& model);
    NavigationTitleView* navigationTitleView() const { return titleView_; }
    QWidget* contentView() const { return contentView_; }

private:
    NavigationTitleView* titleView_;
    QWidget* contentView_;
    QVBoxLayout* contentLayout_;
};

}  // namespace korvel
