/*
 * Implements a row that matches no documents and passes any documents given to it on to its
 * parent. Its display text is a stored string, while its edit text is worked out on each request:
 * freeName() tries editName() for 1, 2, 3 and so on against the edit texts of the siblings.
 */
#include "TemplateFilter.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

TemplateFilter::TemplateFilter(const QString &defaultText, Filter *parent)
    : Filter(u"TemplateFilter"_s, parent)
    , m_defaultText(defaultText)
{
    if (parent)
        parent->addChildFilter(this);
}

bool TemplateFilter::accepts(const Document::Pointer &) const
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
    switch (role) {
    case Qt::DisplayRole:
        return m_defaultText;
    case Qt::EditRole:
        return freeName();
    case Qt::FontRole:
        return QGuiApplication::font();
    case Qt::ForegroundRole:
        return QColor(Qt::gray).darker(200);
    default:
        return Filter::data(role);
    }
}

// With the default name "Folder" and siblings called "Folder" and "Folder 2", n = 1 and n = 2 are
// taken and the result is "Folder 3". Without a parent the sibling list is empty, so the plain
// default name is returned at once.
QString TemplateFilter::freeName() const
{
    const Filter *parent = parentFilter();
    const QList<Filter *> siblings = parent ? parent->childFilters() : QList<Filter *>();
    // Each sibling takes at most one candidate, so this ends. Other placeholders name no
    // collection (and asking them would ask this one back).
    for (int n = 1;; ++n) {
        const QString candidate = editName(n);
        const bool taken = std::any_of(siblings.cbegin(), siblings.cend(), [&](Filter *sibling) {
            return sibling != this && !qobject_cast<TemplateFilter *>(sibling)
                && sibling->data(Qt::EditRole).toString() == candidate;
        });
        if (!taken)
            return candidate;
    }
}

void TemplateFilter::setDefaultText(const QString &text)
{
    m_defaultText = text;
    Q_EMIT dataChanged();
}

QString TemplateFilter::editName(int n) const
{
    return n == 1 ? m_defaultName : u"%1 %2"_s.arg(m_defaultName).arg(n);
}
