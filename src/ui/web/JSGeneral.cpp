/*
 * Turns a page's closeView() call into closeSignal() for its listeners.
 */
#include "JSGeneral.h"

JSGeneral::JSGeneral(QObject *parent)
    : QObject(parent)
{
}

void JSGeneral::closeView()
{
    Q_EMIT closeSignal();
}
