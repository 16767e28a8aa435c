// The picture's context menus "Spirale" and "Zahlen": one entry for each layout
// and each set of numbers of the core's lists, the current one checked.
#pragma once

#include <QMenu>

#include <functional>

#include "layout.h"
#include "numberset.h"

// Adds "Spirale ▸" to menu; choose is called with the layout picked.
void AddLayoutMenu(QMenu& menu, varnik::Layout current, const std::function<void(varnik::Layout)>& choose);

// Adds "Zahlen ▸" to menu; choose is called with the set picked. The random set
// names its seed while it is shown.
void AddNumbersMenu(
    QMenu& menu, const varnik::Numbers& current, const std::function<void(varnik::NumberSetId)>& choose);
