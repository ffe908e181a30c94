/*
 * Hands the parent to QObject, which then owns the object.
 */
#include "MainToolBarBase.h"

MainToolBarBase::MainToolBarBase(QObject *parent)
    : QObject(parent)
{
}
