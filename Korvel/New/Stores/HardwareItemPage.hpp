#pragma once

#include <functional>
#include <string>

class QWidget;

namespace korvel::pages {

/// A detail page of an item of the hardware catalogue (a drive, a graphics processor): `build` makes it when the
/// shared catalogue holds the item; until then the page shows `notFound` and loads the catalogue once.
QWidget* hardwareItemPage(std::function<QWidget*()> build, const std::string& notFound);

}  // namespace korvel::pages
