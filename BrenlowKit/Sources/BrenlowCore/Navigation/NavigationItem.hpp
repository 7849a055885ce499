#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "Platform/Core/Publishers/AnyCancellable.hpp"
#include "Platform/Core/Publishers/ObservableObject.hpp"
#include "Platform/Core/Publishers/Published.hpp"
#include "Platform/UI/Views/AnimatedValue.hpp"

namespace brenlow {

class ToolbarButton;

/// A side of a view, for the direction a title enters from.
enum class Edge { top = 0, leading = 1, bottom = 2, trailing = 3 };

/// What a navigation container publishes about its top screen.
class NavigationItem final : public platform::ObservableObject {
public:
    platform::Published<std::optional<QString>> title{std::nullopt, &objectWillChange()};
    /// Position of the top screen in its stack (0 = root).
    platform::Published<std::optional<int>> index{std::nullopt, &objectWillChange()};
    /// Goes back one screen; empty on the root.
    platform::Published<std::function<void()>> backAction{{}, &objectWillChange()};
    /// Hides the title text (it keeps its place).
    platform::Published<bool> isHidden{false, &objectWillChange()};
    /// The side from which the next title enters.
    platform::Published<Edge> transitionDirection{Edge::trailing, &objectWillChange()};
};

/// The environment value `navigationItem`.
struct NavigationItemKey {
    using Value = std::shared_ptr<NavigationItem>;
    static Value defaultValue() { return nullptr; }
};

/// The toolbar control over a navigation item: a back chevron while there is somewhere to go back to, and the
/// title, which slides and fades in from the side the navigation moved to whenever the title or the position
/// changes (in over 0.2 s, the old one out over 0.1 s). Hiding the title fades it over 0.2 s.
class NavigationItemView final : public QWidget {
public:
    /// The title shown: the identity "title-<index or 0>-<title>" decides whether a change animates.
    struct Label {
        std::optional<QString> title;
        std::optional<int> index;
        bool operator==(const Label&) const = default;
        QString identity() const;
    };

    explicit NavigationItemView(std::shared_ptr<NavigationItem> item, QWidget* parent = nullptr);
    ~NavigationItemView() override;

    const std::optional<Label>& label() const { return label_; }
    ToolbarButton* backButton() const { return back_; }

    /// The titles drawn now (the entering one last), with their offsets from the resting place and opacities.
    struct DrawnTitle {
        QString text;
        double offset = 0;
        double opacity = 1;
    };
    std::vector<DrawnTitle> drawnTitles() const;

    QSize sizeHint() const override;

private:
    class TitleArea;
    void scheduleLabelUpdate();
    void applyLabel(Label label);
    void updateBackButton();

    std::shared_ptr<NavigationItem> item_;
    ToolbarButton* back_ = nullptr;
    TitleArea* titleArea_ = nullptr;
    std::optional<Label> label_;
    bool labelUpdateScheduled_ = false;
    bool backButtonFades_ = false;  // the first state shows at once
    std::vector<platform::AnyCancellable> cancellables_;
};

}  // namespace brenlow
