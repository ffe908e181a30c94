#include "PrintDialog.h"

#include <data/records/DocumentFile.h>
#include <pdfnet/writer/PdfAugmenter.h>
#include <pdfnet/writer/PdfWriterError.h>
#include <shared/DebugLog.h>

#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

bool PrintDialog::showDialogAndPrint(QWidget *parent, const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations, EventLog *eventLog)
{
    Q_UNUSED(eventLog)
    const QString source = file ? file->localFilePath() : QString();
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        QMessageBox::warning(parent, tr("Print"),
            tr("The file of this tab is no longer on this computer, so it cannot be printed."));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(u"printDialog"_s);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString error;
    if (!printAnnotatedCopy(&printer, owner, document, file, annotations, &error)) {
        QMessageBox::warning(parent, tr("Print"), error);
        return false;
    }
    return true;
}

bool PrintDialog::printAnnotatedCopy(QPrinter *printer, const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations, QString *errorMessage)
{
    const QString name = file ? QFileInfo(file->localFilePath()).fileName() : QString();
    const auto fail = [errorMessage, &name](const QString &reason) {
        LOG_STANDARD << "printing" << name << "failed:" << reason;
        if (errorMessage)
            *errorMessage
                = tr("\"%1\" could not be printed. Check the printer and try again.").arg(name);
        return false;
    };
    QSharedPointer<PdfAugmenter::PdfWriterFacade> writer;
    try {
        const PdfAugmenter::PdfAugmenterSettingsTO defaults;
        writer
            = PdfAugmenter::createAugmentedDocument(document, owner, file, annotations, defaults);
    } catch (const PdfAugmenter::PdfWriterError &error) {
        return fail(QString::fromStdString(error.what()));
    }
    printer->setDocName(PdfAugmenter::printJobTitle(writer));
    QString reason;
    if (!PdfAugmenter::print(writer, printer, &reason))
        return fail(reason);
    if (printer->printerState() == QPrinter::Error)
        return fail(u"the printer reported an error"_s);
    return true;
}
