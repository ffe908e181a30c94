/*
 * Asks which elements of an annotated PDF to print and on which printer, then prints an augmented
 * copy. The static entry point checks the file and the printers, runs the modal dialog, records
 * the event and hands over to the printing function. That function needs no dialog: it builds the
 * copy through PdfAugmenter, sends it to the given printer and reports failure by its return value
 * and an optional error text. Only the entry point shows message boxes.
 */
#include "PrintDialog.h"

#include "PdfAugmentationSettingsWidget.h"

#include <data/records/DocumentFile.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <pdfnet/writer/PdfAugmenter.h>
#include <shared/DebugLog.h>
#include <shared/widgets/ComboBoxNoWheel.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

// Without a printer list the constructor queries the system itself; a list that is given, even an
// empty one, is used as it stands.
PrintDialog::PrintDialog(QWidget *parent, const PdfAugmenter::PdfAugmenterSettingsTO &settings,
    const std::optional<QStringList> &printers)
    : QDialog(parent)
    , m_settingsWidget(new PdfAugmentationSettingsWidget(this))
    , m_printers(new ComboBoxNoWheel(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(u"PrintDialog"_s);
    setWindowTitle(tr("Print document"));
    setWindowModality(Qt::ApplicationModal);
    resize(257, 291);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Fixes number and date formatting to US English, whatever the system locale is.
    setLocale(english);
    auto *elementsLabel = new QLabel(tr("Elements to print:"), this);
    elementsLabel->setObjectName(u"label_2"_s);
    m_settingsWidget->setObjectName(u"pdfAugmentationSettingsWidget"_s);
    m_settingsWidget->setLocale(english);
    auto *printerLabel = new QLabel(tr("Printer:"), this);
    printerLabel->setObjectName(u"label"_s);
    m_printers->setObjectName(u"selectPrinterCombo"_s);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    m_buttonBox->setToolTip(tr("Print or cancle"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    layout->addWidget(elementsLabel);
    layout->addWidget(m_settingsWidget);
    layout->addWidget(printerLabel);
    layout->addWidget(m_printers);
    layout->addStretch();
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The settings are filled in before configurationChanged is connected, so a signal sent while
    // filling them does not reach onConfigurationChanged(), and OK keeps its initial enabled state
    // until a later change.
    m_settingsWidget->setSettings(settings);
    m_printers->addItems(printers ? *printers : QPrinterInfo::availablePrinterNames());
    connect(m_settingsWidget, &PdfAugmentationSettingsWidget::configurationChanged, this,
        &PrintDialog::onConfigurationChanged);
}

PdfAugmenter::PdfAugmenterSettingsTO PrintDialog::getPdfAugmenterSettings() const
{
    return m_settingsWidget->getSettings();
}

QString PrintDialog::printerName() const
{
    return m_printers->currentText();
}

// Keeps OK disabled while the settings widget reports a configuration it does not accept; Cancel
// stays available.
void PrintDialog::onConfigurationChanged(bool ok)
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

// Returns false both when the user cancels and when something fails; only a failure shows a
// message.
bool PrintDialog::showDialogAndPrint(QWidget *parent, const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations, EventLog *eventLog)
{
    // A null file gives an empty path and ends here, so the code below can use file without
    // checking it again.
    const QString source = file ? file->localFilePath() : QString();
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        QMessageBox::warning(parent, tr("Print"),
            tr("The file of this tab is no longer on this computer, so it cannot be printed."));
        return false;
    }
    // Listing the printers can take a while: once for the check and the dialog.
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        QMessageBox::warning(parent, tr("No printer found."),
            tr("No printer found. Check if your printer is connected."), QMessageBox::Ok);
        return false;
    }
    PdfAugmenter::PdfAugmenterSettingsTO settings;
    QString printerName;
    {
        // exec() runs a nested event loop in which the parent, and this dialog with it, can be
        // destroyed. The QPointer then becomes null, and the check after exec() avoids reading or
        // deleting a dead dialog.
        QPointer<PrintDialog> dialog = new PrintDialog(parent, settings, printers); // deleted below
        const int result = dialog->exec();
        if (!dialog)
            return false;
        // Both choices are copied out before the delete, because the dialog's widgets go with it.
        // The result is tested afterwards, so a cancelled dialog is deleted too.
        settings = dialog->getPdfAugmenterSettings();
        printerName = dialog->printerName();
        delete dialog.data();
        if (result != QDialog::Accepted)
            return false;
    }
    // Recorded once the user has confirmed but before printing, so the log also holds attempts
    // that fail later. Without a document the id is an empty string.
    if (eventLog) {
        Event event(Event::PrintAnnotatedPDF);
        event.addAttribute(Event::DocumentId,
            document ? document->fieldValue<QString>(Document::UuidField) : QString());
        event.addAttribute(Event::FileHash, file->hash());
        eventLog->recordEvent(event);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    // These are fixed for each job: one copy, single-sided, in colour. The dialog offers no choice
    // for them.
    printer.setCollateCopies(true);
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setColorMode(QPrinter::Color);
    QString error;
    if (!printAnnotatedCopy(&printer, owner, document, file, annotations, settings, &error)) {
        QMessageBox::warning(parent, tr("Print"), error);
        return false;
    }
    return true;
}

// Prints with default-constructed augmenter settings, for callers that have no dialog to take them
// from.
bool PrintDialog::printAnnotatedCopy(QPrinter *printer, const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations, QString *errorMessage)
{
    return printAnnotatedCopy(printer, owner, document, file, annotations,
        PdfAugmenter::PdfAugmenterSettingsTO(), errorMessage);
}

bool PrintDialog::printAnnotatedCopy(QPrinter *printer, const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations,
    const PdfAugmenter::PdfAugmenterSettingsTO &settings, QString *errorMessage)
{
    const QString name = file ? QFileInfo(file->localFilePath()).fileName() : QString();
    // The detailed reason goes only to the log; the caller gets a general text with the file name.
    // For a path ending in "notes/a.pdf" that text begins with "a.pdf" in quotes. It returns false
    // so that callers can write "return fail(...)", and errorMessage may be null.
    const auto fail = [errorMessage, &name](const QString &reason) {
        LOG_STANDARD << "printing" << name << "failed:" << reason;
        if (errorMessage)
            *errorMessage
                = tr("\"%1\" could not be printed. Check the printer and try again.").arg(name);
        return false;
    };
    if (!file || !printer)
        return fail(u"nothing to print"_s);
    QSharedPointer<PdfAugmenter::PdfWriterFacade> writer;
    // Exceptions derived from std::exception become an ordinary failure here, before anything has
    // been sent to the printer.
    try {
        writer
            = PdfAugmenter::createAugmentedDocument(document, owner, file, annotations, settings);
    } catch (const std::exception &error) {
        return fail(QString::fromStdString(error.what()));
    }
    // The title has to be set before print() starts the job, as QPrinter ignores a new document
    // name while a job is active.
    printer->setDocName(PdfAugmenter::printJobTitle(writer));
    QString reason;
    if (!PdfAugmenter::print(writer, printer, &reason))
        return fail(reason);
    // A print() that returned true is not enough: the job still counts as failed when the printer
    // ends in its error state.
    if (printer->printerState() == QPrinter::Error)
        return fail(u"the printer reported an error"_s);
    return true;
}
