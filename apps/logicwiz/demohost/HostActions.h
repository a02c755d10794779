#pragma once
// The host windows' menu and tool-bar actions: the host's own translated text, the objectName
// the tests find the action by, and an optional shortcut.
#include "demohost/HostTexts.h"

#include <QAction>
#include <QKeySequence>

namespace logicwiz::host {

template <class Slot>
QAction* makeHostAction(QObject* owner, const char* text, const char* name,
                        const QKeySequence& keys, Slot slot)
{
    auto* action = new QAction(ht(text), owner);
    action->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty())
        action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, owner, slot);
    return action;
}

} // namespace logicwiz::host
