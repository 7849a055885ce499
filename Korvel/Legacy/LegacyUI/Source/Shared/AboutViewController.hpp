#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "BrenlowFoundation/Bundle/Bundle.hpp"

class QLabel;
class QPushButton;

namespace brenlow {
class BackgroundView;
}

namespace korvel {

/// The small about panel of the legacy screens: the program's name, version and build, a made-by line with the
/// author's name as a link, and two buttons whose titles and actions the presenter supplies.
class AboutViewController : public QWidget {
public:
    struct Model {
        struct Action {
            std::string title;
            std::function<void()> action;
            bool operator==(const Action& other) const { return title == other.title; }
            std::size_t hashValue() const { return std::hash<std::string>{}(title); }
        };
        Action leftAction;
        Action rightAction;
        bool operator==(const Model& other) const {
            return leftAction == other.leftAction && rightAction == other.rightAction;
        }
        std::size_t hashValue() const { return leftAction.hashValue() * 31 + rightAction.hashValue(); }
    };

    static constexpr const char* kAuthorName = "Brenlow";
    static constexpr const char* kAuthorProfile = "https://www.brenlow.com";

    /// Name and version come from `bundle` (the program's own by default).
    explicit AboutViewController(const brenlow::Bundle& bundle = brenlow::Bundle::main(), QWidget* parent = nullptr);

    void setup(const Model& model);
    const std::optional<Model>& model() const { return model_; }

    /// "Version v (b)", "Version v", or none without a short version.
    static std::optional<std::string> versionLine(const brenlow::Bundle& bundle);

    QPointer<QLabel> titleLabel;
    QPointer<QLabel> subtitleLabel;
    QPointer<brenlow::BackgroundView> separatorView;
    QPointer<QLabel> authorLabel;
    QPointer<QLabel> authorNameLabel;
    QPointer<QPushButton> leftButton;
    QPointer<QPushButton> rightButton;
    QPointer<QWidget> heartClickView;

private:
    void applyColours();
    std::optional<Model> model_;
};

}  // namespace korvel
