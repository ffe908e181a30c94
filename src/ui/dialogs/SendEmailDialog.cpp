#include "SendEmailDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString titleOf(const Document::Pointer &document)
{
    const QString title = document->fieldValue<QString>(Document::TitleField).simplified();
    return title.isEmpty() ? SendEmailDialog::tr("Untitled document") : title;
}

} // namespace

SendEmailDialog::SendEmailDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"sendEmailDialog"_s);
    setWindowTitle(tr("Send by E-Mail"));
    m_recipientEdit = new QLineEdit(this); // owned by this
    m_recipientEdit->setObjectName(u"recipientEdit"_s);
    m_documentList = new QListWidget(this); // owned by this
    m_documentList->setObjectName(u"documentList"_s);
    m_emptyLabel = new QLabel(tr("No documents are selected."), this); // owned by this
    m_emptyLabel->setObjectName(u"emptyLabel"_s);
    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this); // owned by this
    buttons->setObjectName(u"buttons"_s);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Compose E-Mail"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout; // owned by the layout below
    form->addRow(tr("To:"), m_recipientEdit);
    auto *layout = new QVBoxLayout(this); // owned by this
    layout->addLayout(form);
    layout->addWidget(m_documentList);
    layout->addWidget(m_emptyLabel);
    layout->addWidget(buttons);
    setDocuments({});
}

void SendEmailDialog::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents.clear();
    m_documentList->clear();
    for (const Document::Pointer &document : documents) {
        if (!document)
            continue;
        m_documents.append(document);
        m_documentList->addItem(titleOf(document));
    }
    m_emptyLabel->setVisible(m_documents.isEmpty());
    m_documentList->setVisible(!m_documents.isEmpty());
}

void SendEmailDialog::setRecipient(const QString &recipient)
{
    m_recipientEdit->setText(recipient);
}

QString SendEmailDialog::recipient() const
{
    return m_recipientEdit->text().trimmed();
}

QUrl SendEmailDialog::mailUrl() const
{
    QStringList titles;
    for (const Document::Pointer &document : m_documents)
        titles.append(titleOf(document));
    // Every value goes through the query, so that no recipient or title can add a header.
    QUrlQuery query;
    if (!recipient().isEmpty())
        query.addQueryItem(u"to"_s, QString::fromUtf8(QUrl::toPercentEncoding(recipient())));
    if (!titles.isEmpty()) {
        query.addQueryItem(u"subject"_s,
            QString::fromUtf8(QUrl::toPercentEncoding(
                titles.size() == 1 ? titles.constFirst() : tr("%n documents", "", titles.size()))));
        query.addQueryItem(
            u"body"_s, QString::fromUtf8(QUrl::toPercentEncoding(titles.join(u'\n'))));
    }
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setQuery(query);
    return url;
}
