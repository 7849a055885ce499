#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QLabel>
#include <QPointer>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/AnyEquatable.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/CollectionViewItem.hpp"

namespace korvel {

/// A label whose text colour is a system colour resolved when it paints, and which can cap its lines.
class SystemLabel : public QLabel {
public:
    explicit SystemLabel(QWidget* parent = nullptr);
    /// 0: no limit. Text beyond the last allowed line ends in an ellipsis.
    void setMaximumNumberOfLines(int lines);
    int maximumNumberOfLines() const { return maxLines_; }
    void setSecondary(bool secondary) { secondary_ = secondary; }
    /// The lines the text takes at the label's width under the limit.
    int displayedLineCount() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int maxLines_ = 0;
    bool secondary_ = false;
};

/// A section title with an optional title model.
struct OptionalTitleModel {
    std::optional<std::string> title;
    bool operator==(const OptionalTitleModel& other) const {
        return anyEquatableEqual(title ? std::optional<AnyEquatable>(*title) : std::nullopt,
                                 other.title ? std::optional<AnyEquatable>(*other.title) : std::nullopt);
    }
    std::size_t hashValue() const { return title ? (1 ^ detail::hashText(*title)) : 0; }
};

/// The standard section header: a title over a separator line; 49 points high.
class CollectionHeaderView : public CollectionReusableView {
public:
    static constexpr std::string_view reuseIdentifier = "CollectionHeaderView";
    struct Model : OptionalTitleModel {};
    static double staticHeight() { return 49; }

    explicit CollectionHeaderView(QWidget* parent = nullptr);
    void setup(const Model& model);
    void setSeparatorVisible(bool visible);
    QPointer<SystemLabel> titleLabel;
    QPointer<brenlow::BackgroundView> separatorView;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

/// The small section header of settings tables; 42 points high.
class SmallHeaderView : public CollectionReusableView {
public:
    static constexpr std::string_view reuseIdentifier = "SmallHeaderView";
    struct Model : OptionalTitleModel {};
    static constexpr double classHeight = 42;

    explicit SmallHeaderView(QWidget* parent = nullptr);
    void setup(const Model& model);
    void setSeparatorVisible(bool visible);
    QPointer<SystemLabel> titleLabel;
    QPointer<brenlow::BackgroundView> separatorView;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

/// The small section footer: a secondary text of at most two lines; 56 points high.
class SmallFooterView : public CollectionReusableView {
public:
    static constexpr std::string_view reuseIdentifier = "SmallFooterView";
    struct Model : OptionalTitleModel {};
    static constexpr double classHeight = 56;

    explicit SmallFooterView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QPointer<SystemLabel> titleLabel;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

/// The header of the sidebar menu's sections; its height is one class-wide value (30 unless changed).
class SidebarMenuHeaderView : public CollectionReusableView {
public:
    static constexpr std::string_view reuseIdentifier = "SidebarMenuHeaderView";
    struct Model {
        std::string title;
        bool operator==(const Model& other) const { return detail::equalText(title, other.title); }
        std::size_t hashValue() const { return detail::hashText(title); }
    };
    static double staticHeight() { return sharedHeight; }
    static inline double sharedHeight = 30;

    explicit SidebarMenuHeaderView(QWidget* parent = nullptr);
    void setup(const Model& model);
    QPointer<SystemLabel> titleLabel;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

/// A separator line between sections, in the separator colour, without a model.
class SeparatorSupplementaryView : public CollectionReusableView {
public:
    static constexpr std::string_view reuseIdentifier = "SeparatorSupplementaryView";
    explicit SeparatorSupplementaryView(QWidget* parent = nullptr);
    QPointer<brenlow::BackgroundView> separatorView;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace korvel
