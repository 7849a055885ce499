/*
 * Maps route types to widget builders and adapts the result to the form the caller asks for. Both
 * lookups search factories_ by the type the route reports, call the stored builder, and wrap its
 * widget when the registered kind differs from the requested one. The two wrappers are plain
 * widgets whose layout makes the built widget fill them. Route type names are cut to their last
 * component for the log and for the message printed before an abort.
 */
#include "BrenlowCore/Navigation/NavigationRouter.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include <QVBoxLayout>

#include "BrenlowFoundation/Logging/AppLogger.hpp"

namespace brenlow {

// brenlow::Box<a::B> gives Box<a::B>, because the inner :: sits at depth 1, and (anonymous
// namespace)::Screen gives Screen. A name that cannot be demangled goes through the same cut in
// its raw form.
std::string unqualifiedTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates the buffer with malloc, so it is released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string full = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    // Cut at the last "::" that is not inside template arguments.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

namespace {

void fill(QWidget* host, QWidget* child) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding the child to the layout also makes host its parent, so deleting the wrapper deletes
    // the wrapped widget.
    layout->addWidget(child);
}

}  // namespace

ViewControllerWrapper::ViewControllerWrapper(QWidget* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    fill(this, controller);
}

HostingController::HostingController(QWidget* rootView, QWidget* parent) : QWidget(parent), rootView_(rootView) {
    fill(this, rootView);
    // Copied once; a later title change of the view is not followed.
    setWindowTitle(rootView->windowTitle());
}

NavigationRouter::NavigationRouter() {
    AppLogger::setIcon("\U0001F9ED");
    AppLogger::debug("Initialized NavigationRouter");
}

void NavigationRouter::routeTypeMismatch(const std::type_info& expected, const std::type_info& actual) {
    const std::string message =
        "Router expected route of type " + unqualifiedTypeName(expected) + ", got " + unqualifiedTypeName(actual);
    AppLogger::critical(message);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}

void NavigationRouter::store(const std::type_info& type, Destination destination) {
    // Read before the destination is moved into the map.
    const bool isView = destination.kind == Destination::Kind::view;
    factories_[std::type_index(type)] = std::move(destination);
    AppLogger::debug(std::string(isView ? "Registered View destination for " : "Registered ViewController destination for ") +
                     unqualifiedTypeName(type));
}

QWidget* NavigationRouter::view(const AnyRoute& route) const {
    auto it = factories_.find(route.type());
    if (it == factories_.end()) {
        // A blank widget stands in for the missing destination, so the caller gets no null and the
        // warning is the only sign in the log.
        AppLogger::warning("Attempting to present unregistered route: " + route.description());
        return new QWidget;
    }
    if (it->second.kind == Destination::Kind::view) {
        AppLogger::debug("Resolved view for route " + route.description());
        return it->second.build(route);
    }
    AppLogger::debug("Resolved ViewController for route " + route.description() + ", wrapping in AnyView");
    return new ViewControllerWrapper(it->second.build(route));
}

QWidget* NavigationRouter::viewController(const AnyRoute& route) const {
    auto it = factories_.find(route.type());
    if (it == factories_.end()) {
        AppLogger::warning("Attempting to present unregistered route: " + route.description());
        return new QWidget;
    }
    if (it->second.kind == Destination::Kind::viewController) {
        AppLogger::debug("Resolved ViewController for route " + route.description());
        return it->second.build(route);
    }
    AppLogger::debug("Resolved View for route " + route.description() + ", wrapping in NSHostingController");
    return new HostingController(it->second.build(route));
}

}  // namespace brenlow
