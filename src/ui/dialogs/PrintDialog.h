#pragma once

#include <data/records/Document.h>
#include <data/records/QuilleryWebProfile.h>

#include <localData/Annotation.h>

#include <QCoreApplication>
#include <QList>

class DocumentFile;
class EventLog;
class QWidget;

// Prints the PDF file shown in a viewer. No page renderer exists yet, so it tells the user that
// printing is not possible and prints nothing.
class PrintDialog final
{
    Q_DECLARE_TR_FUNCTIONS(PrintDialog)

public:
    // False: nothing was printed. The message does not block the caller.
    static bool showDialogAndPrint(QWidget *parent, const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations, EventLog *eventLog);
};
