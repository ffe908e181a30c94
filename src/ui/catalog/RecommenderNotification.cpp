/*
 * Fills the base notification with the given text and a translated "Close" label, without icon.
 */
#include "RecommenderNotification.h"

#include <QIcon>

RecommenderNotification::RecommenderNotification(const QString &text)
    : Notification(QIcon(), QString(), false, nullptr)
{
    setText(text);
    setCloseActionText(tr("Close"));
}

RecommenderNotification::~RecommenderNotification() = default;
