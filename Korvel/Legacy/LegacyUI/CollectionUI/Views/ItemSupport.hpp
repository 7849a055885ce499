#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QStringList>

#include "Korvel/Legacy/LegacyUI/CollectionUI/AnyEquatable.hpp"
#include "Korvel/Legacy/LegacyUI/Source/Shared/DataSetupableViewModel.hpp"
#include "Platform/UI/Appearance/DynamicColor.hpp"

class QBoxLayout;
class QWidget;

namespace brenlow {
class BackgroundView;
}

// What the collection items share: the field-wise hash of their models, the list comparisons, plain-text labels
// and the few colours the items name.
namespace korvel::items {

using ViewModelPtr = std::shared_ptr<DataSetupableViewModel>;
using ViewModels = std::vector<ViewModelPtr>;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

/// One field into a running hash: an optional adds a presence marker and then its value, a list its count and
/// then each element, a view model its view type and data (what its equality compares, so that equal models
/// hash alike; its identifier takes no part in either).
template <class T>
void hashField(std::size_t& seed, const T& value) {
    if constexpr (IsOptional<T>::value) {
        hashCombine(seed, value ? 1u : 0u);
        if (value) hashField(seed, *value);
    } else if constexpr (IsVector<T>::value) {
        hashCombine(seed, value.size());
        for (const auto& element : value) hashField(seed, element);
    } else if constexpr (std::is_same_v<T, ViewModelPtr>) {
        hashCombine(seed, value ? value->hashValue() : 0u);
    } else {
        hashCombine(seed, payloadHash(value));
    }
}

template <class... T>
std::size_t hashFields(const T&... values) {
    std::size_t seed = 0;
    (hashField(seed, values), ...);
    return seed;
}

/// Same count and, position by position, the same view type with equal data (identifiers take no part).
bool viewModelsEqual(const ViewModels& a, const ViewModels& b);

/// A label that shows its text as written (file names and page texts are never read as markup).
QLabel* makeLabel(QWidget* parent, double pointSize = 0, QFont::Weight weight = QFont::Normal,
                  platform::SystemColor color = platform::SystemColor::label);
/// The label's text colour follows the appearance.
void setLabelColor(QLabel* label, platform::SystemColor color);
/// An absent text shows as an empty one; the label keeps its visibility.
void showText(QLabel* label, const std::optional<QString>& text);
/// Shows the text and hides the label when it is absent or empty.
void showTextOrHide(QLabel* label, const std::optional<QString>& text);
/// Shows the image fitted into the label (aspect kept, at the screen's pixel density); an absent or empty image
/// clears the label. The label keeps its visibility.
void showImage(QLabel* label, const std::optional<QImage>& image);
/// Makes a one-line label give way to its neighbours in a row: where it is narrower than its text, the text ends
/// in an ellipsis (the whole text is then its tooltip), also after every resize. Give it texts with `setElidedText`.
void makeElidable(QLabel* label);
/// The whole text of an elidable label; it shows what fits.
void setElidedText(QLabel* label, const QString& text);
/// The whole text given to an elidable label.
QString elidedLabelText(const QLabel* label);

/// `text` laid out in lines of `width` in `font`; with a limit (`maxLines` above 0), the last line carries the rest,
/// ended in an ellipsis where it does not fit. None for an empty text or no width.
QStringList breakLines(const QString& text, const QFont& font, double width, int maxLines);

/// A word-wrapped label cut to `lines` lines (elided at its end by its height).
void setMaximumLines(QLabel* label, int lines);

/// A check box whose empty box keeps a visible outline on dark backgrounds (the style's own edge fades there).
class OutlinedCheckBox : public QCheckBox {
public:
    explicit OutlinedCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The second of the alternating content background colours.
platform::DynamicColor alternatingBackground();
/// The selection highlight: the unemphasized selection blended 5 % toward the accent, at alpha 0.8.
platform::DynamicColor selectionHighlight();
/// The hover background: the alternating colour blended 30 % (light) or not at all (dark) toward the selection
/// highlight.
platform::DynamicColor hoverBackground();

/// Gives a background view a colour that follows the appearance (what painting resolves each time).
void setDynamicBackground(brenlow::BackgroundView& view, platform::DynamicColor color);
void setDynamicBorder(brenlow::BackgroundView& view, platform::DynamicColor color);

/// A card filling `item` edge to edge (the card style's colour, border and corners), for the item's content.
brenlow::BackgroundView* makeCard(QWidget& item);

/// Removes and deletes every child widget of a layout (and the layout's items).
void removeAllSubviews(QBoxLayout* layout);

/// The program's drawn artwork that the items name: "ram-icon", "heart-icon-small", "tiny-sharp-bolt" (a
/// template shape, black on transparent), `side` pixels square.
QImage artwork(const QString& name, int side = 64);
/// An image's shape filled with a colour.
QImage tinted(const QImage& image, const QColor& color);

/// Shows `image` scaled to `side` points at the label's pixel ratio, or nothing; an image equal to the one shown
/// (pixel for pixel, at the same ratio) leaves the label as it is, so it is not drawn again.
void showScaledImage(QLabel* label, const std::optional<QImage>& image, int side);

}  // namespace korvel::items
