#pragma once
#include "platform/controls/editmenu.h"

#include <QClipboard>
#include <functional>
#include <vector>

class QContextMenuEvent;
class QLineEdit;
class QMouseEvent;

// The two ways Qt's line edit pastes by itself, past a box's own paste: a middle click, which
// pastes the selection where the system has one, and its context menu's Paste. Both are led to
// the box's `paste` here.
namespace linepaste {

using Paste = std::function<void(QClipboard::Mode)>;

// True when `event` is the release of a middle click, which `paste` then took; Qt's line edit
// handles every other release.
bool middleClick(QMouseEvent* event, const Paste& paste);

// Shows the box's context menu for `event`, its Paste taking `paste` and the steps of `others`
// their routes, as editmenu::popup does.
void contextMenu(QLineEdit* box, const QContextMenuEvent& event, const Paste& paste,
                 std::vector<editmenu::Route> others = {});

} // namespace linepaste
