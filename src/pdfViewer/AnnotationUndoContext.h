#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

// What the annotation undo commands of all viewers of one window share: their command ids,
// the annotation each id stands for now (a redo after an undo re-creates it under a new uuid),
// and the window's tab controller, held weakly. GUI thread.
class AnnotationUndoContext final
{
public:
    explicit AnnotationUndoContext(QObject *tabViewController = nullptr);

    // The first id is 1.
    int getNextAnnotationCommandLocId() { return ++m_lastCommandId; }
    QHash<int, QString> &getAnnotationCommandLocId2uuId() { return m_commandIdToUuid; }
    // Null once the controller is destroyed.
    QPointer<QObject> getTabViewController() const { return m_tabViewController; }

private:
    int m_lastCommandId = 0;
    QHash<int, QString> m_commandIdToUuid;
    QPointer<QObject> m_tabViewController;
};
