#include "platform/controls/editmenu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace editmenu {
namespace {

// A step's action as Qt makes it: the name its text controls give it (the theme's icon for the
// step), and the text its line edit gives it.
struct Known
{
    const char* name;
    const char* text;
};

Known known(Step step)
{
    switch (step) {
    case Step::Undo:
        return {"edit-undo", QT_TRANSLATE_NOOP("QLineEdit", "&Undo")};
    case Step::Redo:
        return {"edit-redo", QT_TRANSLATE_NOOP("QLineEdit", "&Redo")};
    case Step::Paste:
        return {"edit-paste", QT_TRANSLATE_NOOP("QLineEdit", "&Paste")};
    }
    return {};
}

// A memo's menu names its actions. Qt 6.4's line edit names none: there an action is known by its
// text before the tab that shows the shortcut, in whatever language Qt speaks.
bool isStep(const QAction* action, Step step)
{
    const Known k = known(step);
    if (!action->objectName().isEmpty())
        return action->objectName() == QLatin1String(k.name);
    return action->text().section(u'\t', 0, 0) == QLineEdit::tr(k.text);
}

// Qt connects a step to the box or to the text control inside it; the menu's own link stays.
void cutFromQt(QAction* action, const QMenu* menu)
{
    QObject* box = menu->parent();
    action->disconnect(box);
    for (QObject* inside : box->children()) {
        if (inside != menu)
            action->disconnect(inside);
    }
}

} // namespace

void popup(QMenu* menu, QPoint at, const std::vector<Route>& routes)
{
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        for (const Route& route : routes) {
            if (isStep(action, route.step)) {
                cutFromQt(action, menu);
                QObject::connect(action, &QAction::triggered, menu, route.run);
            }
        }
    }
    menu->popup(at);
}

} // namespace editmenu
