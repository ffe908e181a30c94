#include "DocumentForm.h"

#include <xmlapi/RemoteDocumentsProxy.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QPointer<RemoteDocumentsProxy> DocumentForm::m_proxy;
DocumentForm::Runner DocumentForm::m_runner;

void Ui_DocumentForm::setupUi(QDialog *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(u"DocumentForm"_s);
    form->resize(270, 132);
    form->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    verticalLayout_2 = new QVBoxLayout(form);
    verticalLayout_2->setObjectName(u"verticalLayout_2"_s);
    scrollArea = new QScrollArea(form);
    scrollArea->setObjectName(u"scrollArea"_s);
    scrollArea->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(u"scrollAreaWidgetContents"_s);
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 248, 71));
    verticalLayout = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout->setObjectName(u"verticalLayout"_s);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout_2->addWidget(scrollArea);
    buttonBox = new QDialogButtonBox(form);
    buttonBox->setObjectName(u"buttonBox"_s);
    buttonBox->setStandardButtons(
        QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Reset);
    verticalLayout_2->addWidget(buttonBox);
    retranslateUi(form);
}

void Ui_DocumentForm::retranslateUi(QDialog *form)
{
    form->setWindowTitle(QCoreApplication::translate("DocumentForm", "Edit Metadata"));
}

DocumentForm::DocumentForm(QWidget *parent)
    : QDialog(parent)
    , m_timer(std::make_unique<QTimer>())
{
    ui.setupUi(this);
    connect(ui.buttonBox, &QDialogButtonBox::clicked, this, &DocumentForm::buttonPressed);
    connect(m_timer.get(), &QTimer::timeout, this, &DocumentForm::updateModelFromGui);
    ui.buttonBox->button(QDialogButtonBox::Save)->setEnabled(false);
    ui.buttonBox->button(QDialogButtonBox::Reset)->setEnabled(false);
    m_timer->start(500);
}

DocumentForm::~DocumentForm() = default;

void DocumentForm::setLookupProxy(RemoteDocumentsProxy *proxy)
{
    m_proxy = proxy;
}

RemoteDocumentsProxy *DocumentForm::lookupProxy()
{
    return m_proxy;
}

void DocumentForm::setRunner(Runner runner)
{
    m_runner = std::move(runner);
}

void DocumentForm::editDocument(Document::Pointer, const QMap<Document::Field, FieldsModel *> &,
    FieldsModel *, SearchEngine *, QWidget *)
{
}

Document::Pointer DocumentForm::createDocument(const QMap<Document::Field, FieldsModel *> &,
    FieldsModel *, SearchEngine *, EventLog *, QWidget *)
{
    return {};
}

void DocumentForm::buttonPressed(QAbstractButton *button)
{
    switch (ui.buttonBox->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
        accept();
        break;
    case QDialogButtonBox::ResetRole:
        break;
    default:
        reject();
        break;
    }
}

void DocumentForm::editorModifiedChanged(bool modified)
{
    if (!modified)
        return;
    ui.buttonBox->button(QDialogButtonBox::Save)->setEnabled(true);
    ui.buttonBox->button(QDialogButtonBox::Reset)->setEnabled(true);
}

void DocumentForm::handleFileOpenRequest(Document::Pointer, DocumentFile) { }

void DocumentForm::updateModelFromGui() { }

void DocumentForm::setEditedDocument(const Document::Pointer &) { }

void DocumentForm::commitToDocument() { }

int DocumentForm::run()
{
    return m_runner ? m_runner(this) : exec();
}
