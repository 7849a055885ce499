// A test page of the grouped-results browser over 5,000 entries in 40 groups, for looking at it under Xvfb.
#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QListView>
#include <QStyleFactory>
#include <QTimer>
#include <QTreeView>

#include "../GroupedFixture.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsEntriesViewController.hpp"
#include "Korvel/Legacy/LegacyUI/GroupedResults/GroupedResultsListViewController.hpp"
#include "Korvel/General/ThemeManager.hpp"
#include "Platform/UI/MainQueue/QtMainExecutor.hpp"

using namespace korvel;
using namespace korvel::testing;

namespace {

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"appearance", "light or dark", "appearance", "light"});
    parser.addOption({"state", "initial, ticked or search", "state", "ticked"});
    parser.addHelpOption();
    parser.process(app);
    QApplication::setStyle("Fusion");
    QApplication::setPalette(KorvelThemeManager::palette(parser.value("appearance") == "dark"));
    auto executor = platform::QtMainExecutor::install();

    auto groups = makeFixture(40, 125);
    auto provider = std::make_shared<FixtureProvider>(groups);
    GroupedResultsViewController browser;
    browser.setAutoFillBackground(true);
    browser.resize(1180, 760);
    browser.setResultsProvider(provider);
    browser.show();

    const QString state = parser.value("state");
    QTimer::singleShot(200, &browser, [&] {
        if (state == "initial") return;
        auto* list = browser.groupListViewController();
        if (state == "search") {
            list->searchField()->setText("group 1");
            return;
        }
        list->collectionView()->setCurrentIndex(list->groupsModel()->index(2));
        auto* entries = browser.entriesListViewController();
        auto* model = entries->entriesModel();
        entries->outlineView()->expand(model->index(0, 0));
        model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        model->setData(model->index(3, 0), Qt::Checked, Qt::CheckStateRole);
        model->setData(model->index(0, 0, model->index(0, 0)), Qt::Checked, Qt::CheckStateRole);
        list->groupsModel()->setData(list->groupsModel()->index(0), Qt::Checked, Qt::CheckStateRole);
        entries->outlineView()->setCurrentIndex(model->index(2, 0));
    });
    return app.exec();
}
