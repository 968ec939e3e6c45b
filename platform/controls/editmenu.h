#pragma once
#include <QPoint>
#include <functional>
#include <vector>

class QMenu;

// Qt's own context menu of a text box, with some of its steps taking the box's own, checked
// paths instead of Qt's.
namespace editmenu {

enum class Step { Undo, Redo, Paste };

struct Route
{
    Step step;
    std::function<void()> run;
};

// Shows `menu`, as the box's createStandardContextMenu made it, at the global point `at`, each
// route's step running `run` in place of Qt's own; the menu goes when it closes. A step the menu
// lacks (a read-only box has no paste) is left out.
void popup(QMenu* menu, QPoint at, const std::vector<Route>& routes);

} // namespace editmenu
