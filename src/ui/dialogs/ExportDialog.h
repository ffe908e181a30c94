#pragma once

#include <data/records/Document.h>
#include <data/records/QuilleryWebProfile.h>

#include <localData/Annotation.h>

#include <QCoreApplication>
#include <QList>
#include <QString>

class DocumentFile;
class EventLog;
class QWidget;

// Exports the PDF file shown in a viewer: asks where, then writes there a copy of the file with its
// highlights and notes drawn in and the note pages appended. The viewed file is only read.
class ExportDialog final
{
    Q_DECLARE_TR_FUNCTIONS(ExportDialog)

public:
    // Modal. False when the user cancelled or the copy failed (the user was told why).
    static bool showDialogAndExport(QWidget *parent, const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations, bool changesAllowed, EventLog *eventLog);

    // Writes the annotated copy with the default options to target, replacing it as a whole or
    // leaving it as it was. False, with a reason for the user, on failure; the viewed file itself
    // is refused as target.
    [[nodiscard]] static bool writeAnnotatedCopy(const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations, const QString &target,
        QString *errorMessage);

    // Replaces target as a whole or leaves it as it was. False, with a reason for the user, on
    // failure; copying a file onto itself is refused.
    [[nodiscard]] static bool copyFile(
        const QString &source, const QString &target, QString *errorMessage);
};
