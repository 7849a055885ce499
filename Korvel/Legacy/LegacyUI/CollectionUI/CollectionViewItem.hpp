#pragma once

#include <QWidget>

namespace korvel {

/// The base of every item widget the collection engine places. Items are made by reuse: the engine may hand
/// the same widget to another cell model after `prepareForReuse`, so `setup` must write everything it shows.
class CollectionViewItem : public QWidget {
public:
    /// How an item is highlighted while the pointer presses it.
    enum class HighlightState { none, forSelection, forDeselection };

    explicit CollectionViewItem(QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    /// Repaints when the state changes; subclasses that show selection otherwise override it.
    virtual void setSelected(bool selected);
    HighlightState highlightState() const { return highlight_; }
    virtual void setHighlightState(HighlightState state);
    /// Called when the item goes back to the reuse pool.
    virtual void prepareForReuse() {}
    /// True for an item that shows its model and nothing else (a card of live figures): set up again from an
    /// equal model it would look the same, so the list leaves it alone when its page is built again. An item with
    /// a control the user changes keeps false: its page builds it again to show the stored value once more (after
    /// a save that failed).
    virtual bool showsOnlyItsModel() const { return false; }

private:
    bool selected_ = false;
    HighlightState highlight_ = HighlightState::none;
};

/// The base of supplementary views (headers, footers, separators).
class CollectionReusableView : public QWidget {
public:
    explicit CollectionReusableView(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual void prepareForReuse() {}
};

}  // namespace korvel
