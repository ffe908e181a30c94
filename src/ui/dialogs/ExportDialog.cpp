#include "ExportDialog.h"

#include <data/records/DocumentFile.h>

#include <pdfnet/writer/PdfAugmenter.h>
#include <pdfnet/writer/PdfWriterError.h>
#include <shared/DebugLog.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

bool ExportDialog::showDialogAndExport(QWidget *parent, const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations, bool changesAllowed, EventLog *eventLog)
{
    Q_UNUSED(changesAllowed)
    Q_UNUSED(eventLog)
    const QString source = file ? file->localFilePath() : QString();
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        QMessageBox::warning(parent, tr("Export PDF"),
            tr("The file of this tab is no longer on this computer, so it cannot be exported."));
        return false;
    }
    const QString suggested
        = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
              .filePath(QFileInfo(source).fileName());
    const QString target = QFileDialog::getSaveFileName(
        parent, tr("Export PDF"), suggested, tr("PDF files (*.pdf)"));
    if (target.isEmpty())
        return false;
    QString error;
    if (!writeAnnotatedCopy(owner, document, file, annotations, target, &error)) {
        QMessageBox::warning(parent, tr("Export PDF"), error);
        return false;
    }
    return true;
}

bool ExportDialog::writeAnnotatedCopy(const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations, const QString &target, QString *errorMessage)
{
    const auto fail = [errorMessage](const QString &text) {
        if (errorMessage)
            *errorMessage = text;
        return false;
    };
    const QString targetName = QFileInfo(target).fileName();
    const QString source = file ? file->localFilePath() : QString();
    const QString existing = QFileInfo(target).canonicalFilePath();
    if (!existing.isEmpty() && existing == QFileInfo(source).canonicalFilePath())
        return fail(tr("\"%1\" is the file itself; choose another place or name.").arg(targetName));
    try {
        const PdfAugmenter::PdfAugmenterSettingsTO defaults;
        PdfAugmenter::createAugmentedDocument(document, owner, file, annotations, defaults)
            ->saveAs(QFileInfo(target));
    } catch (const PdfAugmenter::PdfWriterError &error) {
        LOG_STANDARD << "annotated copy of" << QFileInfo(source).fileName() << "to" << target
                     << "failed:" << error.what();
        return fail(tr("The annotated copy could not be made, so \"%1\" was not written; any file "
                       "of that name was left as it was. Check that the PDF opens and that you may "
                       "write to that folder.")
                        .arg(targetName));
    }
    return true;
}

bool ExportDialog::copyFile(const QString &source, const QString &target, QString *errorMessage)
{
    const auto fail = [errorMessage](const QString &text) {
        if (errorMessage)
            *errorMessage = text;
        return false;
    };
    const QString targetName = QFileInfo(target).fileName();
    const QString existing = QFileInfo(target).canonicalFilePath();
    if (!existing.isEmpty() && existing == QFileInfo(source).canonicalFilePath())
        return fail(tr("\"%1\" is the file itself; choose another place or name.").arg(targetName));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        LOG_STANDARD << "cannot read" << QFileInfo(source).fileName() << in.errorString();
        return fail(tr("The PDF file could not be read, so nothing was exported."));
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        LOG_STANDARD << "cannot write" << target << out.errorString();
        return fail(tr("\"%1\" could not be written. Check that the folder exists and that you "
                       "may write there.")
                        .arg(targetName));
    }
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(chunk);
        if (bytes.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(bytes) != bytes.size())
            break;
    }
    if (in.error() != QFileDevice::NoError || !out.commit()) {
        LOG_STANDARD << "export to" << target << "failed:" << in.errorString() << out.errorString();
        out.cancelWriting();
        return fail(
            tr("Writing \"%1\" failed; any file of that name was left as it was.").arg(targetName));
    }
    return true;
}
