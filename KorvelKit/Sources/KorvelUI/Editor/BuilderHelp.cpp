/*
 * Builds the builder's help texts and turns them into a tooltip. builderHelpText picks one of two
 * sets of title and paragraphs, each looked up by key together with its English wording, and
 * builderHelpToolTip joins such a set into one HTML string. The first result is kept apart from
 * the markup because the help button uses its plain title as the accessible name as well.
 */
#include "KorvelUI/Editor/BuilderView.hpp"

#include "KorvelUI/Editor/BuilderSupport.hpp"

namespace korvel {

using builder::text;

// The flag decides the whole set: the combined panel gets three paragraphs about links, another
// panel gets three about dragging, configuring and placing its widgets.
BuilderHelpText builderHelpText(bool combinedPanel) {
    if (combinedPanel)
        return {text("monitor_editor_help_combined_title", "Editing the Combined Panel"),
                {text("monitor_editor_help_combined_1",
                      "The Combined Panel offers a way to show a single status item and panel, while still allowing "
                      "you to access your other panels."),
                 text("monitor_editor_help_combined_2",
                      "You can edit widgets to create Links to other panels, making them appear once the widget is "
                      "hovered."),
                 text("monitor_editor_help_combined_3",
                      "Linked panels will only show if they are enabled in your panel list. This means that you can "
                      "quickly disable groups of statistics by simply toggling their respective panel in the panel "
                      "list.")}};
    return {text("monitor_editor_help_panel_title", "Editing a Panel"),
            {text("monitor_editor_help_panel_1",
                  "You can edit the Monitor panel and its status item by dragging and dropping widgets from the "
                  "library. To remove an item, simply drop it outside the panel area. You can also drag widgets "
                  "between the status bar and panel area."),
             text("monitor_editor_help_panel_2",
                  "Clicking on a widget will allow you to configure its appearance and tracking."),
             // Where a status item sits in the tray is the desktop's choice, not a drag with a modifier key.
             text("monitor_editor_help_panel_3",
                  "The place of the status item in your top bar is chosen by your desktop; its panel or tray "
                  "settings let you move it while Monitor is running.")}};
}

// Title and paragraphs are escaped one by one before they are put between tags, so a translation
// containing a character such as < is shown as written and cannot break the markup.
QString builderHelpToolTip(const BuilderHelpText& help) {
    // As rich text, so that the tooltip wraps its long paragraphs instead of running across the screen.
    QString html = QStringLiteral("<p><b>") + help.title.toHtmlEscaped() + QStringLiteral("</b></p>");
    // An empty section is left out, as it would otherwise add a blank paragraph.
    for (const auto& section : help.sections)
        if (!section.isEmpty()) html += QStringLiteral("<p>") + section.toHtmlEscaped() + QStringLiteral("</p>");
    return html;
}

}  // namespace korvel
