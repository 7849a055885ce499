#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "Korvel/New/AppMenu.hpp"

namespace korvel {
namespace {

QStringList titles(const QMenu& menu) {
    QStringList found;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator()) found << action->text();
    return found;
}

const QMenu* submenu(const QMenu& menu, const QString& title) {
    for (const QAction* action : menu.actions())
        if (action->menu() && action->text() == title) return action->menu();
    return nullptr;
}

TEST(AppMenuTest, OffersOnlyWhatActsHereInLinuxWords) {
    QWidget window;
    window.resize(400, 300);
    std::unique_ptr<QMenu> menu(AppMenu::buildMainMenu(&window));
    const auto top = titles(*menu);
    ASSERT_EQ(top.size(), 3);
    EXPECT_FALSE(top.contains("Edit")) << "an Edit menu with nothing to edit";
    EXPECT_EQ(top[1], "Window");
    EXPECT_EQ(top[2], "Help");
    const auto* windows = submenu(*menu, "Window");
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(titles(*windows), (QStringList{"Close", "Minimize", "Maximize", "Full Screen"}));

    window.showMaximized();
    std::unique_ptr<QMenu> again(AppMenu::buildMainMenu(&window));
    EXPECT_EQ(titles(*submenu(*again, "Window")), (QStringList{"Close", "Minimize", "Restore", "Full Screen"}));
}

TEST(AppMenuTest, HelpOffersTheSystemReportExport) {
    QWidget window;
    std::unique_ptr<QMenu> menu(AppMenu::buildMainMenu(&window));
    const auto* help = submenu(*menu, "Help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(titles(*help), (QStringList{"Open Website", "Report A Problem", "Export System Report…"}));
    EXPECT_EQ(help->actions().back()->shortcut(), QKeySequence("Ctrl+Shift+R"));
}

}  // namespace
}  // namespace korvel
