/*
 * Completes a document from remote services, either by looking up one identifier (DOI, PMID or
 * arXiv) or by searching with the first search provider. A lookup tidies the editor's text, sends
 * it through the proxy and remembers the request id; the answer is merged only if an identifier
 * still matches the editors. A search remembers the document's uuid instead and merges its first
 * result if that document is still shown. Both end in mergeDocument, which lets unsaved edits win
 * over the result. setupLookup must run before a proxy is set, as the proxy's address is handed to
 * the loader created there.
 */
#include "DocumentEditor.h"

#include "LookupWidget.h"
#include "StringListEdit.h"

#include <webSeam/WebModule.h>

#include <data/records/ApiError.h>
#include <data/records/DocumentIdentifiers.h>
#include <importExport/ImportUtilities.h>
#include <remote/RemoteDocumentsProxy.h>
#include <shared/DebugLog.h>
#include <xmlapi/SearchProviderLoader.h>

#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// A null widget gives an empty text, since qobject_cast passes null through; lookupCompleted
// relies on this for identifiers without an editor.
QString widgetText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return text->toPlainText();
    return {};
}

void setWidgetText(QWidget *widget, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->setText(text);
    else if (auto *edit = qobject_cast<QTextEdit *>(widget))
        edit->setPlainText(text);
}

QString withoutArxivVersion(const QString &id)
{
    // Lower case comes first so that a capital V is matched as well: "2101.00001V2" becomes
    // "2101.00001".
    static const QRegularExpression version(u"v\\d+$"_s);
    return id.toLower().remove(version);
}

} // namespace

void DocumentEditor::setupLookup()
{
    m_searchProviderLoader = new SearchProviderLoader(this);
    connect(m_searchProviderLoader, &SearchProviderLoader::loaded, this,
        &DocumentEditor::setSearchProviders);
}

void DocumentEditor::connectLookupWidget(Document::Field field, LookupWidget *widget, QWidget *edit)
{
    LOG_ASSERT(widget && edit, return);
    m_lookupWidgets.insert(field, widget);
    m_lookupWidgetFields.insert(widget, field);
    connect(widget, &LookupWidget::clicked, this, [this, field] { lookupIdentifier(field); });
    if (auto *line = qobject_cast<QLineEdit *>(edit)) {
        connect(line, &QLineEdit::textChanged, this,
            [this, field](const QString &text) { updateLookupButtonEnabledState(field, text); });
    }
    // Sets the starting state, as the connection above reports only later changes.
    updateLookupButtonEnabledState(field, widgetText(edit));
}

void DocumentEditor::setLookupProxy(RemoteDocumentsProxy *proxy)
{
    // Without this, answers from the proxy set before would still arrive here.
    if (m_lookupProxy)
        disconnect(m_lookupProxy, nullptr, this, nullptr);
    m_lookupProxy = proxy;
    if (!proxy)
        return;
    // Only the answer to the running lookup counts: the proxy may carry others' lookups, and one
    // left behind by a document shown before.
    connect(proxy, qOverload<int, QList<RemoteDocument>>(&RemoteDocumentsProxy::lookedUp), this,
        [this](int requestId, const QList<RemoteDocument> &results) {
            if (requestId == m_lookupRequestId)
                lookupCompleted(results);
        });
    connect(proxy, &RemoteDocumentsProxy::lookupFailed, this, [this](const ApiError &error) {
        if (error.requestId() == m_lookupRequestId)
            lookupFailed(error);
    });
    // Search answers are not filtered by a request id; searchCompleted compares the uuid of the
    // searched document instead.
    connect(proxy, qOverload<QList<Document::Pointer>>(&RemoteDocumentsProxy::searched), this,
        &DocumentEditor::searchCompleted);
    connect(proxy, &RemoteDocumentsProxy::searchFailed, this, &DocumentEditor::searchFailed);
    m_searchProviderLoader->run(proxy->serviceUrl().toString());
}

RemoteDocumentsProxy *DocumentEditor::lookupProxy() const
{
    return m_lookupProxy;
}

void DocumentEditor::setSearchProviders(const QList<SearchProvider> &providers)
{
    m_searchProviders = providers;
}

void DocumentEditor::updateLookupButtonEnabledState(Document::Field field, const QString &text)
{
    // A result would be merged into, and saved with, a document the user may not change.
    if (QWidget *lookup = m_lookupWidgets.value(field))
        lookup->setEnabled(!m_readOnly && !text.simplified().isEmpty());
}

// The kind names the service's type of identifier. An empty result marks a field that cannot be
// looked up, which lookupIdentifier asserts against.
QString DocumentEditor::lookupKind(Document::Field field)
{
    switch (field) {
    case Document::DoiField:
        return u"doi"_s;
    case Document::PmidField:
        return u"pmid"_s;
    case Document::ArxivIdField:
        return u"arxiv"_s;
    default:
        return {};
    }
}

QString DocumentEditor::prepareTextLookup(const QString &kind, const QString &text)
{
    // Removes a label with a colon, in any case: "DOI:10.1000/x" leaves "10.1000/x". This comes
    // first so that a link behind such a label is recognised by the tests below. The kind is
    // escaped because it becomes part of a pattern.
    const QRegularExpression prefix(u"^"_s + QRegularExpression::escape(kind) + u":"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString identifier = text.trimmed().remove(prefix);
    // An identifier copied as its link names the identifier of its path.
    if (kind.compare(u"doi"_s, Qt::CaseInsensitive) == 0
        && (identifier.startsWith(u"http"_s, Qt::CaseInsensitive)
            || identifier.startsWith(u"doi "_s, Qt::CaseInsensitive)
            || identifier.contains(u"doi.org/"_s, Qt::CaseInsensitive)))
        return DocumentIdentifiers::plainDoi(identifier);
    if (kind.compare(u"pmid"_s, Qt::CaseInsensitive) == 0)
        return DocumentIdentifiers::plainPmid(identifier);
    if (kind.compare(u"arxiv"_s, Qt::CaseInsensitive) == 0
        && identifier.contains(u"arxiv.org/"_s, Qt::CaseInsensitive))
        return ImportUtilities::plainArxivId(identifier);
    return identifier;
}

void DocumentEditor::lookupIdentifier(Document::Field field)
{
    // One lookup runs at a time, since a single request id and a single active widget are kept for
    // it.
    if (m_lookupRunning || m_readOnly)
        return;
    const QString kind = lookupKind(field);
    auto *widget = qobject_cast<LookupWidget *>(m_lookupWidgets.value(field));
    if (!m_lookupProxy) {
        // Signed out: no service to ask, which the click shows rather than doing nothing.
        if (widget)
            widget->setState(LookupWidget::Failed);
        return;
    }
    QWidget *edit = m_editors.value(field);
    LOG_ASSERT(!kind.isEmpty() && widget && edit, return);
    m_lookupRunning = true;
    m_activeLookupWidget = widget;
    // "DOI: 10.1000/x", as papers print it, leaves a blank after the prefix: sent with it,
    // the identifier is found by no service and no answer would fit the editor's text.
    setWidgetText(edit, prepareTextLookup(kind, widgetText(edit)).trimmed());
    // The id must be read directly after the call, before another lookup through the same proxy
    // replaces it as the last one. Answers are compared with this id.
    m_lookupProxy->lookup(kind, widgetText(edit));
    m_lookupRequestId = m_lookupProxy->lastRequestId();
    widget->setState(LookupWidget::Retrieving);
}

// One agreeing identifier is enough. This guards against merging a result for an identifier that
// was changed in the editor while the lookup ran.
bool DocumentEditor::lookupResultMatches(const Document::Pointer &result, const QString &doiText,
    const QString &pmidText, const QString &arxivText)
{
    if (!result)
        return false;
    if (!doiText.isEmpty()
        && result->fieldValue<QString>(Document::DoiField).toLower() == doiText.toLower())
        return true;
    // Text that is no number counts as 0, and a result without a PMID has 0 too. The test for a
    // non-zero result keeps two missing identifiers from passing as a match.
    bool isNumber = false;
    const quint64 pmid = pmidText.toULongLong(&isNumber, 10);
    if (result->pmid() != 0 && (isNumber ? pmid : 0) == result->pmid())
        return true;
    // Versions are ignored: "2101.00001v3" in the editor accepts a result with "2101.00001v1".
    return !arxivText.isEmpty()
        && withoutArxivVersion(result->fieldValue<QString>(Document::ArxivIdField))
        == withoutArxivVersion(arxivText);
}

void DocumentEditor::lookupCompleted(const QList<RemoteDocument> &results)
{
    // The proxy may be shared: an answer to another editor's lookup is not ours.
    if (!m_lookupRunning)
        return;
    // Cleared before the results are examined, so that each way out below allows a new lookup.
    m_lookupRunning = false;
    if (results.isEmpty()) {
        if (m_activeLookupWidget)
            m_activeLookupWidget->setState(LookupWidget::Failed);
        return;
    }
    const Document::Pointer lookupResult = results.first().document;
    LOG_ASSERT(lookupResult, {
        if (m_activeLookupWidget)
            m_activeLookupWidget->setState(LookupWidget::Failed);
        return;
    });
    const bool matches = lookupResultMatches(lookupResult,
        widgetText(m_editors.value(Document::DoiField)),
        widgetText(m_editors.value(Document::PmidField)),
        widgetText(m_editors.value(Document::ArxivIdField)));
    // The service did answer, but not for the identifiers now shown, so the button returns to idle
    // instead of reporting a failure, and nothing is merged.
    if (!matches) {
        if (m_activeLookupWidget)
            m_activeLookupWidget->setState(LookupWidget::Idle);
        return;
    }
    if (m_document)
        mergeDocument(lookupResult, LookupReason);
    if (m_activeLookupWidget)
        m_activeLookupWidget->setState(LookupWidget::Succeeded);
}

void DocumentEditor::lookupFailed(const ApiError &error)
{
    // A failure that arrives after setDocument has given up the lookup must not mark the widget as
    // failed.
    if (!m_lookupRunning)
        return;
    LOG_VERBOSE << "lookup failed:" << error.debugMessage();
    m_lookupRunning = false;
    if (m_activeLookupWidget)
        m_activeLookupWidget->setState(LookupWidget::Failed);
}

void DocumentEditor::search()
{
    if (m_searchProviders.isEmpty() || !m_lookupProxy || !m_document)
        return;
    const SearchProvider provider = m_searchProviders.first();
    // Lets searchCompleted recognise an answer that arrives when another document is already on
    // show.
    m_searchedDocumentUuid = m_document->uuid();
    if (provider.clientFetch())
        m_lookupProxy->fetchSearchParameters(provider.id(), m_document);
    else
        m_lookupProxy->search(provider.id(), m_document, QString());
}

void DocumentEditor::findPaper()
{
    if (!m_document)
        return;
    WebModule *web = WebModule::instance();
    if (!web) {
        QMessageBox::warning(this, tr("Paper Finder"), tr("This page cannot be shown."));
        return;
    }
    web->findFullText(m_organizer, m_document, this);
}

void DocumentEditor::searchCompleted(const QList<Document::Pointer> &results)
{
    // The outcome is signalled before the document is checked, so listeners hear that the search
    // ended even when its result is no longer wanted.
    if (results.isEmpty())
        Q_EMIT searchFailed();
    else
        Q_EMIT searchSucceeded();
    if (!m_document || results.isEmpty()
        || m_searchedDocumentUuid.compare(m_document->uuid(), Qt::CaseInsensitive) != 0)
        return;
    mergeDocument(results.first(), SearchReason);
}

void DocumentEditor::mergeDocument(Document::Pointer from, DocumentEditor::SetReason reason)
{
    // Takes over the type and then, field by field, what the result has to offer. The order
    // matters: edits are collected first, the type switch reloads the rows, the edits go back in,
    // and only the remaining fields are filled from the result.
    Document::Pointer mergeFrom = from;
    LOG_ASSERT(mergeFrom, return);

    // The type switch reloads the rows from the document; what the user typed and has not
    // saved yet is put back afterwards and wins over the result.
    QMap<Document::Field, QVariant> edits;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        // Compared as save compares them: an untouched empty year is no edit.
        if (m_loadedSnapshots.contains(it.key()) && editorSnapshot(it.key()) != editorText(it.key()))
            edits.insert(it.key(), editorFieldValue(it.key()));
    }

    setDocumentType(mergeFrom->type());
    // UnknownReason keeps the user's own text from being logged as an automatic change.
    for (auto it = edits.cbegin(); it != edits.cend(); ++it)
        setEditorFieldValue(it.key(), it.value(), UnknownReason);

    for (int f = Document::UserField; f <= Document::YearField; ++f) {
        const auto field = Document::Field(f);
        if (edits.contains(field))
            continue;
        QVariant value = mergeFrom->fieldValue<QVariant>(field);
        if (!value.isValid())
            continue;
        // The text form serves as the test for emptiness: a number field without a value arrives
        // as "0" and must not replace what the editor shows.
        const QString text = variantToString(value);
        if (text.isEmpty() || text == "0"_L1)
            continue;
        // People, keywords and links need their own treatment; for the other fields the result's
        // value replaces the one shown. The stored links can serve as the current ones, because a
        // links field with unsaved edits was skipped above.
        if (FieldDescriptor::fieldDataType(field) == FieldDescriptor::PeopleData)
            value = mergeNameField(editorFieldValue(field), value);
        else if (field == Document::KeywordsField)
            value = StringListEdit::replaceCommasWithSemicolons(text);
        else if (field == Document::UrlsField)
            value = mergeUrlsField(m_document ? m_document->urls() : QList<QUrl>(), value);
        Q_EMIT automaticFieldChange(field, value);
        setEditorFieldValue(field, value, reason);
    }
}

QVariant DocumentEditor::mergeNameField(const QVariant &current, const QVariant &incoming) const
{
    // Letters of every script are word characters, not only those of ASCII.
    static const QRegularExpression nonWord(
        u"\\W"_s, QRegularExpression::UseUnicodePropertiesOption);
    // The incoming list decides who is named and in which order; the current one only supplies
    // fuller forms of the same names. The last name is the last part of each person.
    const auto currentPeople = current.value<QList<QStringList>>();
    QList<QStringList> merged = incoming.value<QList<QStringList>>();
    QHash<QString, QStringList> byLastName;
    for (const QStringList &person : currentPeople) {
        if (!person.isEmpty())
            byLastName.insert(person.last(), person);
    }
    for (QStringList &person : merged) {
        if (person.isEmpty())
            continue;
        const auto known = byLastName.constFind(person.last());
        // Parts are compared by position, so a person with a different number of parts stays as it
        // came in.
        if (known == byLastName.cend() || known->size() != person.size())
            continue;
        for (int i = 0; i < person.size(); ++i) {
            // Current {"John", "Smith"} and incoming {"J.", "Smith"}: "J." is reduced to "J",
            // "John" starts with it, and "John" is kept. The other way round, "J" does not start
            // with "John", so the fuller incoming name stays.
            const QString currentPart = QString(known->at(i)).remove(nonWord);
            const QString incomingPart = QString(person.at(i)).remove(nonWord);
            if (currentPart.startsWith(incomingPart, Qt::CaseInsensitive))
                person[i] = known->at(i);
        }
    }
    return QVariant::fromValue(merged);
}

QVariant DocumentEditor::mergeUrlsField(const QList<QUrl> &current, const QVariant &incoming) const
{
    // Current links come first and repeated ones are dropped: {a, b} merged with {b, c} gives {a,
    // b, c}.
    QList<QUrl> merged;
    const QList<QUrl> incomingUrls = incoming.value<QList<QUrl>>();
    for (const QList<QUrl> *urls : { &current, &incomingUrls }) {
        for (const QUrl &url : *urls) {
            if (!merged.contains(url))
                merged.append(url);
        }
    }
    return QVariant::fromValue(merged);
}
