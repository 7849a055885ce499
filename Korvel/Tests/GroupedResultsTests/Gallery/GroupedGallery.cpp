// A test page of the grouped-results browser over 5,000 entries in 40 groups, for looking at it under Xvfb.
#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QPainter>
#include <QFile>

#include "../GroupedFixture.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/EntryPreviewWindow.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsRows.hpp"
#include "Korvel/Legacy/LegacyUI/CollectionUI/Views/ResultRowItems.hpp"
#include "Korvel/Legacy/LegacyUI/Views/OutlineCellViews.hpp"
#include "Korvel/General/ThemeManager.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

using namespace korvel;
using namespace korvel::testing;

namespace {

}  // namespace

// The state is matched as plain text: a value that starts with "preview" takes the first branch,
// and any other goes on to the browser. Each branch ends in its own app.exec(), so a run builds
// only one of the two scenes. A state the code does not know, such as "foo", ends up like
// "ticked", because only "initial" and "search" leave the timer's function early.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"state", "initial, ticked, search, preview-text, preview-image or preview-missing", "state", "ticked"});
    parser.addHelpOption();
    parser.process(app);
    QApplication::setStyle("Fusion");
    QApplication::setPalette(KorvelThemeManager::palette(parser.value("appearance") == "dark"));
    auto executor = platform::QtMainExecutor::install();

    const QString state = parser.value("state");
    if (state.startsWith("preview")) {
        // The preview is given a file URL into this directory, and the directory is deleted with
        // its QTemporaryDir, so the object has to last as long as the event loop.
        static QTemporaryDir dir;
        // Over the results window it belongs to, as Space opens it.
        auto* owner = new GroupedResultsViewController;  // kept to the end, as the application runs
        owner->setAutoFillBackground(true);
        owner->resize(1180, 760);
        owner->setResultsProvider(std::make_shared<FixtureProvider>(makeFixture(12, 40)));
        owner->show();
        EntryPreviewWindow* preview = new EntryPreviewWindow(owner);
        QString path = dir.filePath("notes.txt");
        if (state == "preview-image") {
            path = dir.filePath("gradient.png");
            // A new QImage starts with undefined pixels; the opaque gradient fills the whole
            // rectangle, so none of them reach the file.
            QImage image(900, 600, QImage::Format_ARGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, 900, 600);
            gradient.setColorAt(0, QColor(40, 120, 220));
            gradient.setColorAt(1, QColor(230, 90, 140));
            painter.fillRect(image.rect(), gradient);
            painter.end();
            image.save(path);
        } else if (state == "preview-text") {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                for (int i = 0; i < 60; ++i) file.write(QByteArray("line ") + QByteArray::number(i) + " of a log file kept by the cleaner\n");
        } else {
            // Nothing is written at this path, so the preview is asked for a file that does not
            // exist. Any other "preview" value, such as "preview-foo", lands here too.
            path = dir.filePath("gone.cache");
        }
        preview->showURL(QUrl::fromLocalFile(path));
        // Once a window manager has placed the results window.
        QTimer::singleShot(500, preview, [preview, owner] {
            preview->placeOver(owner);
            preview->show();
        });
        return app.exec();
    }
    // 40 groups of 125 make the 5,000 top entries. The 25 folders in each group add 75 files,
    // which show up as rows only when their folder is opened.
    auto groups = makeFixture(40, 125);
    auto provider = std::make_shared<FixtureProvider>(groups);
    GroupedResultsViewController browser;
    browser.setAutoFillBackground(true);
    browser.resize(1180, 760);
    browser.setResultsProvider(provider);
    browser.show();

    // The function captures the locals of main by reference; they stay valid because app.exec()
    // below runs in the same scope.
    QTimer::singleShot(200, &browser, [&] {
        if (state == "initial") return;
        auto* list = browser.groupListViewController();
        if (state == "search") {
            list->searchField()->setText("group 1");
            return;
        }
        // Item 2 is the third group, "Group 2". It has to be chosen first, because the entry rows
        // used below are those of the chosen group.
        list->collectionView()->clickItem({0, 2});
        auto* entries = browser.entriesListViewController();
        entries->setRowExpanded(0, true);
        // The first entry is open (rows 1-3 are its children): its first child and the entries 1 and 3 are ticked.
        for (int row : {1, 4, 6})
            if (auto* item = entries->entryRow(row)) item->checkButton()->click();
        // This ticks a group other than the one on display, so the selection spans two groups.
        if (auto* group = list->groupRow(0)) group->checkButton()->click();
        // With the folder's three files at rows 1-3, row 5 is entry 2: an unticked row between the
        // ticked entries 1 and 3.
        entries->selectRow(5);
    });
    return app.exec();
}
