/*
 * Leads the two ways Qt's line edit pastes by itself, a middle-click release and the context
 * menu's Paste, to a box's own paste, passing the clipboard mode each one reads.
 */
#include "platform/controls/linepaste.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace linepaste {

bool middleClick(QMouseEvent* event, const Paste& paste)
{
    // Without a system selection, a middle release goes on to Qt's line edit.
    if (event->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
        return false;
    paste(QClipboard::Selection);
    event->accept();
    return true;
}

void contextMenu(QLineEdit* box, const QContextMenuEvent& event, const Paste& paste,
                 std::vector<editmenu::Route> others)
{
    // The menu's Paste reads the ordinary clipboard, not the selection.
    others.push_back({editmenu::Step::Paste, [paste] { paste(QClipboard::Clipboard); }});
    editmenu::popup(box->createStandardContextMenu(), event.globalPos(), others);
}

} // namespace linepaste
