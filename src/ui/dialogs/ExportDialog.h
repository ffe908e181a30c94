#pragma once

#include <data/records/Document.h>
#include <data/records/QuilleryWebProfile.h>

#include <localData/Annotation.h>
#include <pdfnet/writer/PdfAugmenterSettingsTO.h>

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class DocumentFile;
class EventLog;
class PdfAugmentationSettingsWidget;
class QDialogButtonBox;
class QWidget;

// Exports the PDF file shown in a viewer: asks what the copy holds and where it goes, then writes
// there a copy of the file with its highlights and notes drawn in and, when chosen, the note pages
// appended. The viewed file is only read.
class ExportDialog final : public QDialog
{
    Q_OBJECT
public:
    // changesAllowed: whether the PDF permits modification; its article content is offered only
    // then.
    ExportDialog(QWidget *parent, const PdfAugmenter::PdfAugmenterSettingsTO &settings,
        const QList<Annotation::Pointer> &annotations, bool changesAllowed);

    PdfAugmenter::PdfAugmenterSettingsTO getPdfAugmenterSettings() const;

    // Modal: the options, the target, then the copy. False when the user cancelled or the copy
    // failed (the user was told why).
    static bool showDialogAndExport(QWidget *parent, const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations, bool changesAllowed, EventLog *eventLog);

    // "<last documents folder>/<name without its last suffix>-annotated.pdf", below the home
    // folder when that folder is relative.
    static QString generateDefaultDescFilePathFor(const DocumentFile *file);

    // Writes the copy to target behind a progress window whose Cancel stops it and, only when it
    // was written, records the export in eventLog (may be null) and remembers target's folder for
    // the next file dialog. False when nothing was written: with a reason for the user, or with
    // none when the user stopped it.
    [[nodiscard]] static bool exportAnnotatedCopy(const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations,
        const PdfAugmenter::PdfAugmenterSettingsTO &settings, const QString &target,
        EventLog *eventLog, QString *errorMessage);

    // Writes the annotated copy with the default options to target, replacing it as a whole or
    // leaving it as it was. False, with a reason for the user, on failure; the viewed file itself
    // is refused as target.
    [[nodiscard]] static bool writeAnnotatedCopy(const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations, const QString &target,
        QString *errorMessage);
    // The same with the given options.
    [[nodiscard]] static bool writeAnnotatedCopy(const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations,
        const PdfAugmenter::PdfAugmenterSettingsTO &settings, const QString &target,
        QString *errorMessage);

    // Replaces target as a whole or leaves it as it was. False, with a reason for the user, on
    // failure; copying a file onto itself is refused.
    [[nodiscard]] static bool copyFile(
        const QString &source, const QString &target, QString *errorMessage);

private Q_SLOTS:
    void onConfigurationChanged(bool ok);

private:
    // writeAnnotatedCopy, asking goOn (may be empty) as the copy is written; *stopped tells
    // whether it asked to stop, which leaves target as it was and the reason empty.
    [[nodiscard]] static bool writeCopy(const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations,
        const PdfAugmenter::PdfAugmenterSettingsTO &settings, const QString &target,
        const std::function<bool(int percent)> &goOn, bool *stopped, QString *errorMessage);
    // writeCopy on a worker, from copies of the document and annotations, while a modal progress
    // window with Cancel keeps the window's thread turning.
    [[nodiscard]] static bool writeCopyShowingProgress(const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations,
        const PdfAugmenter::PdfAugmenterSettingsTO &settings, const QString &target, bool *stopped,
        QString *errorMessage);

    PdfAugmentationSettingsWidget *m_settingsWidget;
    QDialogButtonBox *m_buttonBox;
};
