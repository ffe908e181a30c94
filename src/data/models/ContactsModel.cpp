/*
 * Hands the parent to QObject, which deletes the model along with it.
 */
#include "ContactsModel.h"

ContactsModel::ContactsModel(QObject *parent)
    : QObject(parent)
{
}
