// A plain Qt Widgets window of Korvel's size with a sidebar-like list and a label: what any Qt program costs.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* list = new QListWidget;
    list->addItems({"Settings"});
    list->setFixedWidth(200);
    layout->addWidget(list);
    layout->addWidget(new QLabel("Plain Qt window"), 1);
    window.resize(980, 612);
    window.show();
    return QApplication::exec();
}
