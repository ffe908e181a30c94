/*
 * Walks the user through a resolver's conflicting documents and hands back the values to keep.
 * setResolver() takes the list, setCurrentDocument() fills two scratch documents from the conflict
 * data and shows them in two editors, and a keep button saves one editor, sends its document's
 * fields to the resolver and moves on or accepts. m_current indexes the list and is -1 without a
 * document. The button states derive from both, so updateNextPreviousEnabledState() has to follow
 * a change of either: currentDocumentResolved() reads the Next button to tell whether it is done.
 */
#include "DocumentConflictResolutionDialog.h"

#include <data/records/FieldDescriptor.h>
#include <sync/DocumentConflictResolver.h>
#include <remote/RemoteDocumentsProxy.h>
#include <ui/details/CatalogLinkBadge.h>
#include <ui/details/DocumentEditor.h>

#include <shared/DebugLog.h>
#include <shared/widgets/UiUtilities.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The widgets and layouts end up below the dialog in Qt's object tree, which deletes them, so the
// form has no cleanup of its own. The texts come last because retranslateUi() writes to widgets
// that must exist by then.
void Ui_DocumentConflictResolutionDialogClass::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(u"DocumentConflictResolutionDialogClass"_s);
    dialog->resize(504, 503);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    verticalLayout->setObjectName(u"verticalLayout"_s);

    documentSelectorLayout = new QHBoxLayout();
    documentSelectorLayout->setSpacing(6);
    documentSelectorLayout->setObjectName(u"documentSelectorLayout"_s);
    documentSelectorLabel = new QLabel(dialog);
    documentSelectorLabel->setObjectName(u"documentSelectorLabel"_s);
    QSizePolicy selectorPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    selectorPolicy.setHorizontalStretch(0);
    selectorPolicy.setVerticalStretch(0);
    // setSizePolicy() replaces the whole policy, so the label's height-for-width flag is carried
    // over.
    selectorPolicy.setHeightForWidth(documentSelectorLabel->sizePolicy().hasHeightForWidth());
    documentSelectorLabel->setSizePolicy(selectorPolicy);
    documentSelectorLayout->addWidget(documentSelectorLabel);
    nextDocumentButton = new QPushButton(dialog);
    nextDocumentButton->setObjectName(u"nextDocumentButton"_s);
    documentSelectorLayout->addWidget(nextDocumentButton);
    previousDocumentButton = new QPushButton(dialog);
    previousDocumentButton->setObjectName(u"previousDocumentButton"_s);
    documentSelectorLayout->addWidget(previousDocumentButton);
    verticalLayout->addLayout(documentSelectorLayout);

    documentTitleLabel = new QLabel(dialog);
    documentTitleLabel->setObjectName(u"documentTitleLabel"_s);
    // It quotes the document's title, which may hold markup of its own.
    documentTitleLabel->setTextFormat(Qt::PlainText);
    verticalLayout->addWidget(documentTitleLabel);

    gridLayout = new QGridLayout();
    gridLayout->setSpacing(6);
    gridLayout->setObjectName(u"gridLayout"_s);
    clientVersionLabel = new QLabel(dialog);
    clientVersionLabel->setObjectName(u"clientVersionLabel"_s);
    clientVersionLabel->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(clientVersionLabel, 0, 0);
    line = new QFrame(dialog);
    line->setObjectName(u"line"_s);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // Spans both rows, so that it parts the captions in row 0 as well as the editors in row 1.
    gridLayout->addWidget(line, 0, 1, 2, 1);
    serverVersionLayout = new QLabel(dialog);
    serverVersionLayout->setObjectName(u"serverVersionLayout"_s);
    serverVersionLayout->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(serverVersionLayout, 0, 2);

    scrollArea = new QScrollArea(dialog);
    scrollArea->setObjectName(u"scrollArea"_s);
    scrollArea->setWidgetResizable(true);
    // The scroll area takes the editor over.
    clientDocumentDetails = new DocumentEditor(nullptr);
    clientDocumentDetails->setObjectName(u"clientDocumentDetails"_s);
    clientDocumentDetails->setGeometry(QRect(0, 0, 236, 413));
    scrollArea->setWidget(clientDocumentDetails);
    gridLayout->addWidget(scrollArea, 1, 0);
    scrollArea_2 = new QScrollArea(dialog);
    scrollArea_2->setObjectName(u"scrollArea_2"_s);
    scrollArea_2->setWidgetResizable(true);
    serverDocumentDetails = new DocumentEditor(nullptr);
    serverDocumentDetails->setObjectName(u"serverDocumentDetails"_s);
    serverDocumentDetails->setGeometry(QRect(0, 0, 235, 413));
    scrollArea_2->setWidget(serverDocumentDetails);
    gridLayout->addWidget(scrollArea_2, 1, 2);
    verticalLayout->addLayout(gridLayout);

    bottomButtonLayout = new QHBoxLayout();
    bottomButtonLayout->setSpacing(6);
    bottomButtonLayout->setObjectName(u"bottomButtonLayout"_s);
    // Left empty here; the dialog's constructor fills it with its own buttons.
    verticalLayout->addLayout(bottomButtonLayout);

    retranslateUi(dialog);
}

void Ui_DocumentConflictResolutionDialogClass::retranslateUi(QDialog *dialog)
{
    const char *context = "DocumentConflictResolutionDialogClass";
    dialog->setWindowTitle(QCoreApplication::translate(context, "Document Conflicts"));
    // The markers stand only until setCurrentDocument() writes the real text. Running this again
    // while a document is shown brings them back, here and in the title label.
    documentSelectorLabel->setText(
        QCoreApplication::translate(context, "Currently viewing document %1 of %2 with conflicts"));
    nextDocumentButton->setText(QCoreApplication::translate(context, "Next"));
    previousDocumentButton->setText(QCoreApplication::translate(context, "Previous"));
    documentTitleLabel->setText(
        QCoreApplication::translate(context, "Conflict in '%title%' by '%authors%'"));
    clientVersionLabel->setText(QCoreApplication::translate(context, "Your local version:"));
    serverVersionLayout->setText(QCoreApplication::translate(context, "Quillery Web version:"));
}

DocumentConflictResolutionDialog::DocumentConflictResolutionDialog(
    EventLog *eventLog, const Account &account, QWidget *parent)
    : QDialog(parent)
    , m_eventLog(eventLog)
{
    m_ui.setupUi(this);
    for (DocumentEditor *editor : { m_ui.clientDocumentDetails, m_ui.serverDocumentDetails }) {
        editor->catalogLinkBadge()->setVisible(false);
        editor->setEventLog(m_eventLog);
        // One proxy each, so that a lookup in one editor answers only that one.
        editor->setLookupProxy(new RemoteDocumentsProxy(account, this));
    }
    // These two objects serve for all conflicts: setCurrentDocument() refills them instead of
    // creating new ones.
    m_localDocument = Document::create();
    m_serverDocument = Document::create();
    m_ui.clientDocumentDetails->setDocument(m_localDocument);
    m_ui.serverDocumentDetails->setDocument(m_serverDocument);

    connect(m_ui.nextDocumentButton, &QPushButton::clicked, this,
        &DocumentConflictResolutionDialog::showNextDocument);
    connect(m_ui.previousDocumentButton, &QPushButton::clicked, this,
        &DocumentConflictResolutionDialog::showPreviousDocument);

    m_keepLocalButton = new QPushButton(tr("Keep Your Local Version"), this);
    m_keepLocalButton->setObjectName(u"keepLocalVersionButton"_s);
    m_keepServerButton = new QPushButton(tr("Keep Quillery Web Version"), this);
    m_keepServerButton->setObjectName(u"keepWebVersionButton"_s);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(u"cancelButton"_s);
    m_ui.bottomButtonLayout->addStretch();
    m_ui.bottomButtonLayout->addWidget(m_keepLocalButton);
    m_ui.bottomButtonLayout->addWidget(m_keepServerButton);
    m_ui.bottomButtonLayout->addWidget(cancel);
    connect(m_keepLocalButton, &QPushButton::clicked, this,
        &DocumentConflictResolutionDialog::useClientVersion);
    connect(m_keepServerButton, &QPushButton::clicked, this,
        &DocumentConflictResolutionDialog::useServerVersion);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // There is no resolver yet, so this disables Next, Previous and both keep buttons. Cancel
    // stays usable.
    updateNextPreviousEnabledState();
}

int DocumentConflictResolutionDialog::resolveConflicts(DocumentConflictResolver *resolver)
{
    // Comes first because it fills the list tested below.
    setResolver(resolver);
    // Also the result when nothing is listed or no dialog may be shown, so a caller cannot tell
    // these from Cancel.
    int result = Rejected;
    // Without a user to ask the conflicts wait for the next run.
    if (!m_conflictingDocuments.isEmpty() && UiUtilities::canShowDialogs())
        result = exec();
    // Empties the list and drops the connection, so that the resolver's end after this call no
    // longer reaches the dialog.
    setResolver(nullptr);
    return result;
}

DocumentConflictResolver *DocumentConflictResolutionDialog::resolver() const
{
    return m_resolver;
}

void DocumentConflictResolutionDialog::setResolver(DocumentConflictResolver *resolver)
{
    // Otherwise the end of the former resolver would clear the new one's list and reject the
    // dialog. It also keeps a resolver that is set twice from being connected twice.
    if (m_resolver)
        disconnect(m_resolver, nullptr, this, nullptr);
    m_resolver = resolver;
    // A snapshot: resolving a document does not take it off the list, so the total in the label
    // stays the same and Previous can go back to it.
    m_conflictingDocuments = resolver ? resolver->documentsWithConflicts() : QList<int>();
    m_current = m_conflictingDocuments.isEmpty() ? -1 : 0;
    if (resolver) {
        connect(resolver, &QObject::destroyed, this,
            &DocumentConflictResolutionDialog::resolverDestroyed);
    }
    if (m_current >= 0)
        setCurrentDocument(m_conflictingDocuments.first());
    updateNextPreviousEnabledState();
}

void DocumentConflictResolutionDialog::resolverDestroyed()
{
    LOG_STANDARD << "the conflicts' resolver went away while the dialog was open";
    // The QPointer to the resolver is already null when destroyed() is emitted, so just the list
    // and the index are left to reset. reject() then ends a running exec() with Rejected.
    m_conflictingDocuments.clear();
    m_current = -1;
    updateNextPreviousEnabledState();
    reject();
}

int DocumentConflictResolutionDialog::currentDocument() const
{
    // 0 stands for no document, so it cannot serve as a document's id here.
    return m_current >= 0 && m_current < m_conflictingDocuments.size()
        ? m_conflictingDocuments.at(m_current)
        : 0;
}

void DocumentConflictResolutionDialog::updateNextPreviousEnabledState()
{
    // With three documents, index 0 enables only Next, index 1 both and index 2 only Previous. A
    // single document enables neither, but both keep buttons.
    const bool hasCurrent = m_current >= 0 && m_current < m_conflictingDocuments.size();
    m_ui.previousDocumentButton->setEnabled(hasCurrent && m_current > 0);
    m_ui.nextDocumentButton->setEnabled(
        hasCurrent && m_current < m_conflictingDocuments.size() - 1);
    m_keepLocalButton->setEnabled(hasCurrent);
    m_keepServerButton->setEnabled(hasCurrent);
}

void DocumentConflictResolutionDialog::showNextDocument()
{
    // Also right without a document: index -1 and an empty list compare 0 with 0 and return.
    if (m_current + 1 >= m_conflictingDocuments.size())
        return;
    ++m_current;
    setCurrentDocument(m_conflictingDocuments.at(m_current));
    updateNextPreviousEnabledState();
}

void DocumentConflictResolutionDialog::showPreviousDocument()
{
    // Covers both the first document and -1, the index without a document.
    if (m_current <= 0)
        return;
    --m_current;
    setCurrentDocument(m_conflictingDocuments.at(m_current));
    updateNextPreviousEnabledState();
}

// Does not touch the buttons: a caller has to run updateNextPreviousEnabledState() afterwards, as
// the callers here do.
void DocumentConflictResolutionDialog::setCurrentDocument(int documentId)
{
    LOG_ASSERT(m_resolver, return );
    const qsizetype index = m_conflictingDocuments.indexOf(documentId);
    // Keeps the index in step when a document is named directly, so that Next and Previous go on
    // from there.
    if (index >= 0)
        m_current = index;
    m_ui.documentSelectorLabel->setText(tr("Currently viewing document %1 of %2 with conflicts")
                                            .arg(index + 1)
                                            .arg(m_conflictingDocuments.size()));

    const DocumentConflictResolver::ConflictData data = m_resolver->fetchConflictData(documentId);
    m_localDocument->setFields(data.currentValues);
    // Both copies start from the local values, and the loop below overwrites the conflicting ones
    // in the server copy. Local title "A" and year 2001 with a conflicting title "B" give a server
    // copy with title "B" and year 2001.
    m_serverDocument->setFields(data.currentValues);
    QList<Document::Field> conflicting;
    conflicting.reserve(data.conflictValues.size());
    for (const auto &[field, value] : data.conflictValues) {
        m_serverDocument->setFieldValue(field, value);
        conflicting.append(field);
    }
    // The union of the conflicting and the local fields: a field that only the web service has a
    // value for counts too, so that currentDocumentResolved() can clear it.
    m_shownFields = QSet<Document::Field>(conflicting.cbegin(), conflicting.cend());
    for (auto it = data.currentValues.cbegin(); it != data.currentValues.cend(); ++it)
        m_shownFields.insert(it.key());

    // Both editors get the same list, so a field with a value on one side only is named to the
    // other as well.
    for (DocumentEditor *editor : { m_ui.clientDocumentDetails, m_ui.serverDocumentDetails })
        editor->setAdditionalFields(conflicting);
    m_ui.clientDocumentDetails->setDocument(m_localDocument);
    m_ui.serverDocumentDetails->setDocument(m_serverDocument);

    // Title and authors come from the local copy, even where they are among the conflicting
    // fields.
    const QString title = m_localDocument->fieldValue<QString>(Document::TitleField);
    QString authors = tr("Unknown");
    const QList<QStringList> people = m_localDocument->authors();
    if (!people.isEmpty() && !people.first().isEmpty()) {
        // The last part of the first entry is used: an entry of "A" and "B" gives "B", and with a
        // second entry "B et al.". With no entry, or an empty first one, "Unknown" stays.
        authors = people.first().last();
        if (people.size() > 1)
            authors = tr("%1 et al.").arg(authors);
    }
    const QFontMetrics metrics(m_ui.documentTitleLabel->font());
    // The limit is a width, fifty times that of an X in the label's font, so a title of narrow
    // letters may keep more than fifty characters.
    const QString elided
        = metrics.elidedText(title, Qt::ElideRight, 50 * metrics.horizontalAdvance(u'X'));
    // The first marker takes the field captions, not a count. All three values go into one arg()
    // call, so a title that contains "%3" is not filled with the authors.
    m_ui.documentTitleLabel->setText(
        tr("Conflict in %1 fields of article '%2' by '%3'")
            .arg(fieldListToString(conflicting, m_localDocument->type()), elided, authors));
}

QString DocumentConflictResolutionDialog::fieldListToString(
    const QList<Document::Field> &fields, Document::Type type) const
{
    QString text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The separator goes in front of a caption, and the last index takes the "and": three
        // fields add "A", then ", B", then " and C". An empty list gives an empty text.
        if (!text.isEmpty())
            text += i == fields.size() - 1 ? tr(" and ") : u", "_s;
        text += FieldDescriptor::fieldCaption(fields.at(i), type);
    }
    return text;
}

void DocumentConflictResolutionDialog::useClientVersion()
{
    // Saving comes first, so that what the user typed into the editor is in the document whose
    // fields are read next.
    m_ui.clientDocumentDetails->save();
    currentDocumentResolved(m_localDocument->fields());
}

void DocumentConflictResolutionDialog::useServerVersion()
{
    m_ui.serverDocumentDetails->save();
    // These are all the fields of the copy, including the local values outside the conflict, not
    // just the conflicting ones.
    currentDocumentResolved(m_serverDocument->fields());
}

void DocumentConflictResolutionDialog::currentDocumentResolved(
    const QHash<Document::Field, QVariant> &fields)
{
    // Read before moving on, as showNextDocument() changes the index. The public keep slots can be
    // called without a document or resolver, and then nothing is handed over.
    const int documentId = currentDocument();
    if (!m_resolver || documentId == 0)
        return;
    DocumentConflictResolver::FieldValues values;
    values.reserve(fields.size());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        values.append({ it.key(), it.value() });
    // A field the kept copy no longer has (emptied by the user, or empty on the web service)
    // is emptied in the library too, not left at its local value.
    for (const Document::Field field : std::as_const(m_shownFields)) {
        // An invalid QVariant stands for the emptied field: if title, year and note were shown and
        // the kept copy has only title and year, note is added without a value.
        if (!fields.contains(field))
            values.append({ field, QVariant() });
    }
    // Has to come before showNextDocument(), which refills both copies and rebuilds m_shownFields
    // for another document.
    m_resolver->resolveConflict(documentId, values);

    // Next is disabled on the last document, so keeping a version there accepts the dialog, even
    // if earlier documents were skipped. On the second of three it shows the third instead.
    if (!m_ui.nextDocumentButton->isEnabled())
        accept();
    else
        showNextDocument();
}
