#pragma once

#include <functional>

#include <QMainWindow>
#include <QRect>
#include <QWidget>

#include "BrenlowCore/Layout/AutoLayout.hpp"
#include "BrenlowCore/Navigation/ToolbarWindow.hpp"

namespace korvel {

/// A new view of class V as the program makes every view it knows only by class: V builds its own widgets in
/// its constructor (what an interface file would hold), and starts with a zero frame.
template <class V>
V* loadView(QWidget* parent = nullptr) {
    auto* view = new V();
    if (parent) view->setParent(parent);
    view->setGeometry(QRect());
    return view;
}

/// A new controller of class C made with its plain constructor, whose view is empty and has `frame`.
template <class C>
C* withPlainView(const QRect& frame) {
    auto* controller = new C();
    controller->setGeometry(frame);
    return controller;
}

/// From `start`, follows the last embedded child controller for as long as `test` accepts it, and answers the
/// controller where that stops (`start` itself when it has no child or its last child is refused).
inline QWidget* deepestChild(QWidget* start, const std::function<bool(QWidget*)>& test) {
    QWidget* current = start;
    while (current) {
        const auto children = brenlow::AutoLayout::childControllers(current);
        if (children.empty() || !test || !test(children.back())) return current;
        current = children.back();
    }
    return current;
}

/// The window's content controller (the content view of a toolbar window, the central widget of a main window),
/// followed down as deepestChild does; none when the window has no content controller.
inline QWidget* deepestContentChild(QWidget* window, const std::function<bool(QWidget*)>& test) {
    QWidget* content = nullptr;
    if (auto* toolbarWindow = dynamic_cast<brenlow::ToolbarWindow*>(window)) content = toolbarWindow->contentView();
    else if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) content = mainWindow->centralWidget();
    return content ? deepestChild(content, test) : nullptr;
}

}  // namespace korvel
