// The picture's context menus "Spirale" and "Zahlen".
#include "layoutmenus.h"

#include <QActionGroup>

#include "numbertext.h"

// Builds two submenus of checkable entries from the core's lists, each with an exclusive
// QActionGroup, so at most one entry is checked. The check follows the value passed in when the
// menu is built; picking an entry only calls choose with its id and stores nothing here.
void AddLayoutMenu(QMenu& menu, varnik::Layout current, const std::function<void(varnik::Layout)>& choose)
{
    QMenu* layouts = menu.addMenu(QStringLiteral("Spirale"));
    layouts->setObjectName(QStringLiteral("LayoutMenu"));
    auto* group = new QActionGroup(layouts);
    for (const varnik::LayoutInfo& info : varnik::Layouts()) {
        QAction* action = layouts->addAction(QString::fromUtf8(info.menuText.data(), info.menuText.size()));
        action->setObjectName(QString::fromUtf8(info.name.data(), info.name.size()));
        action->setCheckable(true);
        action->setChecked(current == info.id);
        group->addAction(action);
        const varnik::Layout layout = info.id;
        // The lambda keeps its own copies of choose and layout, because the reference parameter
        // may be gone by the time the menu is used.
        QObject::connect(action, &QAction::triggered, layouts, [choose, layout] { choose(layout); });
    }
}

void AddNumbersMenu(QMenu& menu, const varnik::Numbers& current, const std::function<void(varnik::NumberSetId)>& choose)
{
    QMenu* sets = menu.addMenu(QStringLiteral("Zahlen"));
    sets->setObjectName(QStringLiteral("NumbersMenu"));
    auto* group = new QActionGroup(sets);
    for (const varnik::NumberSetInfo& info : varnik::NumberSets()) {
        QString text = QString::fromUtf8(info.menuText.data(), info.menuText.size());
        // Only the "…" is replaced, so with seed 5 a text "X…" becomes "X (Startwert 5)…", and a
        // text without it stays unchanged.
        if (info.id == varnik::NumberSetId::Random && current.set == info.id) {
            text.replace(QStringLiteral("…"), QStringLiteral(" (Startwert %1)…").arg(QString::fromStdString(varnik::GermanNumber(current.seed))));
        }
        QAction* action = sets->addAction(text);
        action->setObjectName(QString::fromUtf8(info.name.data(), info.name.size()));
        action->setCheckable(true);
        action->setChecked(current.set == info.id);
        group->addAction(action);
        const varnik::NumberSetId set = info.id;
        QObject::connect(action, &QAction::triggered, sets, [choose, set] { choose(set); });
    }
}
