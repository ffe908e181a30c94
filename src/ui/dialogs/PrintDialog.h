#pragma once

#include <data/records/Document.h>
#include <data/records/QuilleryWebProfile.h>

#include <localData/Annotation.h>
#include <pdfnet/writer/PdfAugmenterSettingsTO.h>

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class ComboBoxNoWheel;
class DocumentFile;
class EventLog;
class PdfAugmentationSettingsWidget;
class QDialogButtonBox;
class QPrinter;
class QWidget;

// Prints the PDF file shown in a viewer with its highlights and notes drawn in and, when chosen,
// the note pages appended, on the printer the user picks. The viewed file is only read.
class PrintDialog final : public QDialog
{
    Q_OBJECT
public:
    // Lists the system's printers, the first one chosen.
    // printers: the names offered; the system's printers when not given.
    PrintDialog(QWidget *parent, const PdfAugmenter::PdfAugmenterSettingsTO &settings,
        const std::optional<QStringList> &printers = std::nullopt);

    PdfAugmenter::PdfAugmenterSettingsTO getPdfAugmenterSettings() const;
    QString printerName() const;

    // Modal. Without any printer the user is told so and nothing is printed. False when nothing
    // was printed (the user was told why, unless they cancelled).
    static bool showDialogAndPrint(QWidget *parent, const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations, EventLog *eventLog);

    // Prints the annotated copy with the default options on printer. False, with a reason for the
    // user, when it was not printed.
    [[nodiscard]] static bool printAnnotatedCopy(QPrinter *printer, const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations, QString *errorMessage);
    // The same with the given options.
    [[nodiscard]] static bool printAnnotatedCopy(QPrinter *printer, const QuilleryWebProfile &owner,
        const Document::Pointer &document, const DocumentFile *file,
        const QList<Annotation::Pointer> &annotations,
        const PdfAugmenter::PdfAugmenterSettingsTO &settings, QString *errorMessage);

private Q_SLOTS:
    void onConfigurationChanged(bool ok);

private:
    PdfAugmentationSettingsWidget *m_settingsWidget;
    ComboBoxNoWheel *m_printers;
    QDialogButtonBox *m_buttonBox;
};
