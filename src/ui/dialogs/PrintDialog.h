#pragma once

#include <data/records/Document.h>
#include <data/records/QuilleryWebProfile.h>

#include <localData/Annotation.h>

#include <QCoreApplication>
#include <QList>

class DocumentFile;
class EventLog;
class QPrinter;
class QWidget;

// Prints the PDF file shown in a viewer with its highlights and notes drawn in and the note pages
// appended, on the printer the user picks. The viewed file is only read.
class PrintDialog final
{
    Q_DECLARE_TR_FUNCTIONS(PrintDialog)

public:
    // Modal. False when the user cancelled or printing failed (the user was told why).
    static bool showDialogAndPrint(QWidget *parent, const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations, EventLog *eventLog);

    // Prints the annotated copy with the default options on printer. False, with a reason for the
    // user, when it was not printed.
    [[nodiscard]] static bool printAnnotatedCopy(QPrinter *printer, const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations, QString *errorMessage);
};
