// Every collection item with its fixture model in one window, in the light or the dark appearance, for
// looking at them: korvel-items-gallery --appearance dark [--output shot.png]
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include "Korvel/General/ThemeManager.hpp"
#include "Korvel/Tests/CollectionItemsTests/ItemFixtures.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/AppearanceSource.hpp"

using namespace korvel;
using namespace korvel::items;

// Sets the appearance, lays the fixtures out in a grid and shows them. Without an output file the
// window stays open; with one the program saves a picture and ends, with status 0 if it was
// written and 1 if not.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"output", "where to write the screenshot (PNG)", "file"});
    parser.addOption({"columns", "columns of the page", "count", "3"});
    parser.addHelpOption();
    // Ends the program itself for --help and for unknown options.
    parser.process(app);
    const bool dark = parser.value("appearance") == "dark";
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(KorvelThemeManager::palette(dark));
    auto source = std::make_unique<platform::FixedAppearanceSource>();
    source->set(dark ? platform::ColorSchemePreference::dark : platform::ColorSchemePreference::light);
    // Installed before fixtures::all() runs, because ram() resolves its system colours once, while
    // its model is built.
    platform::AppearanceService::setShared(std::make_unique<platform::AppearanceService>(std::move(source)));

    auto* pagePtr = new QWidget;  // owned by the scroll area
    QWidget& page = *pagePtr;
    page.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(10);
    // toInt gives 0 for text that isn't a number; at least 1 keeps the remainder below from
    // dividing by zero.
    const int columns = std::max(1, parser.value("columns").toInt());
    int index = 0;
    // The next free row of each column. With three columns the fifth fixture, index 4, goes to
    // column 1, row 1.
    std::vector<int> rowInColumn(std::size_t(columns), 0);
    for (const auto& fixture : fixtures::all()) {
        const int column = index++ % columns;
        auto* cell = new QWidget;
        auto* layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        auto* name = new QLabel(QString::fromStdString(fixture.name));
        QFont font = name->font();
        font.setPointSizeF(8.5);
        name->setFont(font);
        name->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(name);
        CollectionViewItem* item = fixture.make();
        item->setFixedSize(int(fixture.width), int(fixture.height));
        layout->addWidget(item);
        grid->addWidget(cell, rowInColumn[std::size_t(column)]++, column, Qt::AlignLeft | Qt::AlignTop);
    }
    grid->setRowStretch(grid->rowCount(), 1);

    QScrollArea window;
    window.setWidget(pagePtr);
    // The page keeps its own size, so adjustSize() below decides it and the window scrolls what
    // doesn't fit.
    window.setWidgetResizable(false);
    window.setWindowTitle("Collection items");
    page.adjustSize();
    window.resize(std::min(page.width() + 4, 2400), std::min(page.height() + 4, 2400));
    window.show();

    const QString output = parser.value("output");
    if (output.isEmpty()) return app.exec();
    // The delay lets the event loop show and paint the items first. Grabbing the page instead of
    // the window includes the parts scrolled out of view. The captured locals live until exec()
    // returns.
    QTimer::singleShot(1500, &app, [&] {
        QPixmap shot = page.grab();
        app.exit(shot.save(output, "PNG") ? 0 : 1);
    });
    return app.exec();
}
