/*
 * An entry that matches no document itself and passes documents given to it on to its parent;
 * without a parent they are ignored.
 */
#include "TemplateFilter.h"

using namespace Qt::StringLiterals;

TemplateFilter::TemplateFilter(const QString &defaultText, Filter *parent)
    : Filter(u"TemplateFilter"_s, parent)
    , m_defaultText(defaultText)
{
    // Being created is enough to become a child; the owner need not add it.
    if (parent)
        parent->addChildFilter(this);
}

bool TemplateFilter::accepts(Document::Pointer) const
{
    return false;
}

int TemplateFilter::count() const
{
    return -1;
}

void TemplateFilter::accept(const QList<Document::Pointer> &documents)
{
    if (Filter *parent = parentFilter())
        parent->accept(documents);
}

QVariant TemplateFilter::data(int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_defaultText;
    return Filter::data(role);
}

void TemplateFilter::setDefaultText(const QString &text)
{
    m_defaultText = text;
    Q_EMIT dataChanged();
}

QString TemplateFilter::editName(int n) const
{
    // The first name has no number: "Untitled Folder", then for 2 "Untitled Folder 2".
    return n == 1 ? m_defaultName : u"%1 %2"_s.arg(m_defaultName).arg(n);
}
