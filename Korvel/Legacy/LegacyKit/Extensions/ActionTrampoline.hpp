#pragma once

#include <functional>
#include <type_traits>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>

namespace korvel {

/// The object that turns a control's action into a call of a closure taking the control, typed as its own class.
/// It lives as a child of its control, so the control keeps it and it goes with the control.
class ActionTrampoline final : public QObject {
public:
    static constexpr const char* kName = "korvelActionTrampoline";
    ActionTrampoline(QObject* control, std::function<void(QObject&)> action) : QObject(control), action_(std::move(action)) {
        setObjectName(kName);
    }
    void perform(QObject& sender) const {
        if (action_) action_(sender);
    }
    const std::function<void(QObject&)>& action() const { return action_; }

private:
    std::function<void(QObject&)> action_;
};

namespace detail {
ActionTrampoline* trampolineOf(const QObject* control);
void removeTrampoline(QObject* control);
}  // namespace detail

/// Gives a control a closure as its action (a button's click, a slider's value change, a line edit's end of
/// editing, a combo box's activation); a later closure replaces it; none removes it.
template <class T>
void setActionClosure(T* control, std::function<void(T&)> action) {
    static_assert(std::is_base_of_v<QAbstractButton, T> || std::is_base_of_v<QAbstractSlider, T> ||
                  std::is_base_of_v<QLineEdit, T> || std::is_base_of_v<QComboBox, T>);
    if (!control) return;
    detail::removeTrampoline(control);
    if (!action) return;
    auto* trampoline = new ActionTrampoline(control, [action](QObject& sender) { action(static_cast<T&>(sender)); });
    auto fire = [trampoline, control] { trampoline->perform(*control); };
    if constexpr (std::is_base_of_v<QAbstractButton, T>) QObject::connect(control, &QAbstractButton::clicked, trampoline, fire);
    else if constexpr (std::is_base_of_v<QAbstractSlider, T>) QObject::connect(control, &QAbstractSlider::valueChanged, trampoline, fire);
    else if constexpr (std::is_base_of_v<QLineEdit, T>) QObject::connect(control, &QLineEdit::editingFinished, trampoline, fire);
    else QObject::connect(control, qOverload<int>(&QComboBox::activated), trampoline, fire);
}

/// The control's closure, or none.
template <class T>
std::function<void(T&)> actionClosure(const T* control) {
    ActionTrampoline* trampoline = detail::trampolineOf(control);
    if (!trampoline || !trampoline->action()) return {};
    auto action = trampoline->action();
    return [action](T& sender) { action(sender); };
}

}  // namespace korvel
