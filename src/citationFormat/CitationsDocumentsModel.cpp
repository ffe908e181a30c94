#include "CitationsDocumentsModel.h"

#include "CslStyles.h"

#include <shared/CitationNumbers.h>

#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What a citation's formatting changes: the text of the citation column, which data() gives.
// The rows' documents stay, and so does the column's sort key (the people line), so that the
// lists above keep their rows' keys and order.
QList<int> citationRoles()
{
    return { Qt::DisplayRole, Qt::EditRole };
}

} // namespace

CitationsDocumentsModel::CitationsDocumentsModel(
    DataStore *store, CslStyles *styles, QObject *parent)
    : DocumentsModel(store, parent)
    , m_styles(styles)
{
    connect(m_styles, &CslStyles::styleChanged, this, &CitationsDocumentsModel::updateStyle);
    connect(m_styles, &CslStyles::citationsReady, this, &CitationsDocumentsModel::updateCitations);
}

QVariant CitationsDocumentsModel::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.isValid()
        && index.column() == columnForField(Document::CitationField)) {
        const Document::Pointer document = DocumentsModel::document(index);
        if (const std::optional<QString> citation = m_styles->cachedCitation(document))
            return *citation;
        // The views ask for the rows they show: those are formatted together, later.
        m_styles->requestCitations({ document });
        return QString();
    }
    return DocumentsModel::data(index, role);
}

void CitationsDocumentsModel::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &newValue)
{
    m_styles->forgetCitation(document.data());
    DocumentsModel::documentModified(document, field, newValue);
}

void CitationsDocumentsModel::updateStyle()
{
    const int column = columnForField(Document::CitationField);
    if (column < 0 || rowCount() == 0)
        return;
    Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), citationRoles());
}

void CitationsDocumentsModel::updateCitations(const QList<Document::Pointer> &documents)
{
    const int column = columnForField(Document::CitationField);
    if (column < 0)
        return;
    QList<int> rows;
    rows.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        if (const int row = rowOfDocument(document.data()); row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        while (last + 1 < rows.size() && rows.at(last + 1) <= rows.at(last) + 1)
            ++last;
        Q_EMIT dataChanged(
            index(rows.at(first), column), index(rows.at(last), column), citationRoles());
        first = last + 1;
    }
}

QVariant CitationsDocumentsModel::createMimeData(
    const QString &format, const QList<Document::Pointer> &documents) const
{
    if (format == u"text/uri-list")
        return QVariant();
    if (format != u"text/plain" && format != u"text/html")
        return DocumentsModel::createMimeData(format, documents);
    QStringList references;
    QList<Document::Pointer> missing;
    for (const Document::Pointer &document : documents) {
        if (const std::optional<QString> citation = m_styles->cachedCitation(document)) {
            references.append(*citation);
        } else if (document) {
            missing.append(document);
            references.append(document->fieldValue<QString>(Document::TitleField).toHtmlEscaped());
        }
    }
    // A drop cannot wait for the engine: what was not formatted yet goes as its title, and is
    // formatted for the next copy.
    if (!missing.isEmpty())
        m_styles->requestCitations(missing);
    const QString html = numberCitations(references.join(QString()));
    if (format == u"text/html")
        return convertUnicodeToXmlEntities(html);
    return plainText(html);
}

QString CitationsDocumentsModel::plainText(const QString &html)
{
    // A numbered style sets each number in a margin block beside its reference; as blocks of
    // their own they would put the number on a line above the reference.
    const QRegularExpression margin(
        uR"(<div class="csl-left-margin">(.*?)</div>\s*<div class="csl-right-inline">)"_s,
        QRegularExpression::DotMatchesEverythingOption);
    QString joined = html;
    joined.replace(margin, uR"(<div class="csl-right-inline">\1 )"_s);
    QTextDocument text; // never laid out
    text.setHtml(joined);
    return text.toPlainText();
}

QString CitationsDocumentsModel::numberCitations(const QString &html)
{
    return CitationNumbers::numberedInOrder(html);
}

QString CitationsDocumentsModel::convertUnicodeToXmlEntities(const QString &text)
{
    QString converted;
    converted.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() <= 126) {
            converted.append(c);
            continue;
        }
        // A character beyond the basic plane is one reference: one a surrogate, as "&#55357;",
        // names no character, and readers of the HTML show a replacement mark for each.
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(++i));
        converted.append(u"&#%1;"_s.arg(code));
    }
    return converted;
}
