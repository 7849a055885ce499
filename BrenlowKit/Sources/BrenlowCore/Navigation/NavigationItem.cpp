/*
 * Draws a back button and a sliding title from a shared NavigationItem, whose publishers drive the
 * view. Title and index changes go through one queued label update, which compares identities and
 * passes a real change to TitleArea::show; the back action and the hidden flag take effect without
 * that detour. TitleArea keeps the entering title together with those still leaving, each with its
 * own animated offset and opacity, and paints from their current values. The transition direction
 * has no subscription and is read when the label is applied, so it has to be set by the time the
 * queued update runs.
 */
#include "BrenlowCore/Navigation/NavigationItem.hpp"

#include <QPointer>
#include <QHBoxLayout>
#include <QPainter>

#include "BrenlowCore/Navigation/Toolbar.hpp"
#include "BrenlowCore/Palette/Palette.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"

namespace brenlow {

QString NavigationItemView::Label::identity() const {
    // A missing index counts as 0 and a missing title as empty, so "Home" without an index and
    // "Home" at 0 both give title-0-Home, and going from one to the other does not animate.
    return QStringLiteral("title-%1-%2").arg(index.value_or(0)).arg(title.value_or(QString()));
}

// The clipped area the titles move in: 16 points beyond the text on each side, overlapping the back button by 8.
class NavigationItemView::TitleArea final : public QWidget {
public:
    static constexpr int sidePadding = 16;

    explicit TitleArea(QWidget* parent) : QWidget(parent), hiddenOpacity_(1.0, [this] { update(); }) {
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    struct Title {
        QString text;
        std::unique_ptr<platform::AnimatedValue<double>> offset;   // in units of the area's width
        std::unique_ptr<platform::AnimatedValue<double>> opacity;
        bool leaving = false;
    };

    // Offsets are in widths: entering from trailing, the new title runs from 1 to 0 while the old
    // one runs from 0 to -1; from leading the signs flip. With animation the old title stays in
    // the list until it has faded, so several can be drawn at once.
    void show(const std::optional<QString>& text, Edge from, bool animated) {
        // The current title leaves towards leading, or towards trailing when the navigation went back.
        const double outTo = from == Edge::leading ? 1.0 : -1.0;
        for (auto& t : titles_) {
            // A title already on its way out keeps its course and its pending prune, even when the
            // direction has changed.
            if (t.leaving) continue;
            t.leaving = true;
            if (animated) {
                t.offset->set(outTo, Animation::quickestEaseInOut());
                t.opacity->set(0.0, Animation::quickestEaseInOut(), [this] { prune(); });
            } else {
                t.opacity->set(0.0, std::nullopt);
            }
        }
        if (text && !text->isEmpty()) {
            Title t;
            t.text = *text;
            // Top and bottom give 0, so the new title only fades in, in place.
            const double inFrom = from == Edge::leading ? -1.0 : from == Edge::trailing ? 1.0 : 0.0;
            t.offset = std::make_unique<platform::AnimatedValue<double>>(animated ? inFrom : 0.0, [this] { update(); });
            t.opacity = std::make_unique<platform::AnimatedValue<double>>(animated ? 0.0 : 1.0, [this] { update(); });
            if (animated) {
                t.offset->set(0.0, Animation::quickEaseInOut());
                t.opacity->set(1.0, Animation::quickEaseInOut());
            }
            titles_.push_back(std::move(t));
        }
        prune();
        updateGeometry();
        update();
    }

    void setLeadingPadding(int padding) {
        leadingPadding_ = padding;
        updateGeometry();
        update();
    }

    void setTitleHidden(bool hidden) { hiddenOpacity_.set(hidden ? 0.0 : 1.0, Animation::quickEaseInOut()); }

    std::vector<DrawnTitle> drawn() const {
        std::vector<DrawnTitle> result;
        // At a width of 200, an offset of 0.5 becomes 100, and an opacity of 0.5 in a half-faded
        // area becomes 0.25.
        for (const auto& t : titles_)
            result.push_back({t.text, t.offset->value() * width(), t.opacity->value() * hiddenOpacity_.value()});
        return result;
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        int widest = 0;
        // Leaving titles do not count, so the width fits the new title at once and prune() needs
        // no geometry update. A hidden title still counts.
        for (const auto& t : titles_)
            if (!t.leaving) widest = std::max(widest, metrics.horizontalAdvance(t.text));
        // A title 60 wide asks for 60 + 16 + 16 = 92, or 60 + 8 + 16 = 84 while there is a back
        // action.
        return {widest + leadingPadding_ + sidePadding, metrics.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(platform::systemcolor::resolve(platform::SystemColor::label));
        for (const auto& t : drawn()) {
            if (t.opacity <= 0) continue;
            painter.setOpacity(t.opacity);
            painter.drawText(QRectF(rect()).adjusted(leadingPadding_ + t.offset, 0, t.offset, 0),
                             Qt::AlignLeft | Qt::AlignVCenter, t.text);
        }
    }

private:
    void prune() {
        // A leaving title goes only once its fade has ended; without animation that holds at once,
        // so show() drops it in the same call.
        std::erase_if(titles_, [](const Title& t) { return t.leaving && t.opacity->target() <= 0 && !t.opacity->isAnimating(); });
    }

    std::vector<Title> titles_;
    int leadingPadding_ = sidePadding;
    platform::AnimatedValue<double> hiddenOpacity_;
};

NavigationItemView::NavigationItemView(std::shared_ptr<NavigationItem> item, QWidget* parent)
    : QWidget(parent), item_(std::move(item)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    std::weak_ptr<NavigationItem> weakItem = item_;
    back_ = ToolbarButton::symbol(QStringLiteral("chevron.left"), [weakItem] {
        if (auto locked = weakItem.lock(); locked && locked->backAction.get()) locked->backAction.get()();
    });
    back_->setAccessibleName(tr("Back"));
    titleArea_ = new TitleArea(this);
    row->addWidget(back_);
    row->addWidget(titleArea_, 1);
    // An explicit hide keeps the button hidden when the parent is shown; otherwise Qt would show
    // the child along with it.
    back_->setVisible(false);
    updateBackButton();
    backButtonFades_ = true;
    titleArea_->setTitleHidden(item_->isHidden.get());

    // Writers change several properties in a row; the label is brought up to date once they are done.
    cancellables_.push_back(item_->title.publisher().sink([this](const auto&) { scheduleLabelUpdate(); }));
    cancellables_.push_back(item_->index.publisher().sink([this](const auto&) { scheduleLabelUpdate(); }));
    cancellables_.push_back(item_->backAction.publisher().sink([this](const auto&) { updateBackButton(); }));
    cancellables_.push_back(item_->isHidden.publisher().sink([this](bool hidden) { titleArea_->setTitleHidden(hidden); }));
}

// Members go in reverse order of declaration, so the subscriptions in cancellables_ are released
// before item_, and before the QWidget base deletes the children the sinks use.
NavigationItemView::~NavigationItemView() = default;

void NavigationItemView::scheduleLabelUpdate() {
    if (labelUpdateScheduled_) return;
    labelUpdateScheduled_ = true;
    platform::DispatchQueue::main().async([self = QPointer<NavigationItemView>(this)] {
        if (!self) return;
        // Cleared before the values are read, so a change made while the label is applied
        // schedules another pass.
        self->labelUpdateScheduled_ = false;
        self->applyLabel({self->item_->title.get(), self->item_->index.get()});
    });
}

void NavigationItemView::applyLabel(Label label) {
    if (label_ && label_->identity() == label.identity()) {
        label_ = std::move(label);
        return;
    }
    label_ = std::move(label);
    titleArea_->show(label_->title, item_->transitionDirection.get(), true);
}

void NavigationItemView::updateBackButton() {
    const bool hasBack = static_cast<bool>(item_->backAction.get());
    // isHidden() is used rather than isVisible(), which is also false while the parent is not on
    // screen.
    const bool shown = !back_->isHidden();
    if (hasBack && !shown) {
        back_->setVisible(true);
        if (backButtonFades_) fadeToolbarItem(back_, true);
    } else if (!hasBack && shown) {
        if (backButtonFades_) {
            QPointer<ToolbarButton> button(back_);
            std::weak_ptr<NavigationItem> item = item_;
            fadeToolbarItem(back_, false, [button, item] {
                // Hidden at the end unless a back action came back meanwhile.
                if (auto locked = item.lock(); button && locked && !locked->backAction.get()) button->setVisible(false);
            });
        } else {
            back_->setVisible(false);
        }
    }
    // The title area reaches 8 points back over the button.
    titleArea_->setLeadingPadding(hasBack ? TitleArea::sidePadding - 8 : TitleArea::sidePadding);
    updateGeometry();
}

std::vector<NavigationItemView::DrawnTitle> NavigationItemView::drawnTitles() const { return titleArea_->drawn(); }

QSize NavigationItemView::sizeHint() const {
    const QSize area = titleArea_->sizeHint();
    const int backWidth = back_->isHidden() ? 0 : back_->sizeHint().width();
    return {backWidth + area.width(), std::max(ToolbarButton::height, area.height())};
}

}  // namespace brenlow
