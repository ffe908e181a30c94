#include "OrganizerDropFrame.h"

#include "OrganizerDragWidget.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

using namespace Qt::StringLiterals;

OrganizerDropFrame::OrganizerDropFrame(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this)) // owned by this
    , m_hint(new QLabel(tr("<i>Drag fields here to add them</i>"), this)) // owned by this
{
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_hint->setObjectName(u"dropHintLabel"_s);
    m_layout->addWidget(m_hint);
    m_layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    setAcceptDrops(true);
}

void OrganizerDropFrame::addDragWidget(OrganizerDragWidget *widget, int index)
{
    auto *copy = new OrganizerDragWidget(this); // owned by this
    copy->setObjectName(widget->objectName() + u"InRow"_s);
    copy->setText(widget->text());
    copy->setOrganizerString(widget->renameString());
    copy->setReusable(widget->reusable());
    if (!widget->reusable())
        widget->hide();
    m_sources.insert(copy, widget);
    index = qBound(0, index, int(m_widgets.size()));
    m_widgets.insert(index, copy);
    m_layout->insertWidget(index, copy);
    m_hint->hide();
}

void OrganizerDropFrame::addDragWidget(OrganizerDragWidget *widget)
{
    addDragWidget(widget, int(m_widgets.size()));
}

QString OrganizerDropFrame::renameScheme() const
{
    QString scheme;
    for (const OrganizerDragWidget *widget : m_widgets)
        scheme += widget->renameString();
    return scheme;
}

void OrganizerDropFrame::widgetRemoved(OrganizerDragWidget *widget)
{
    if (widget && m_widgets.lastIndexOf(widget) >= 0) {
        widget->hide();
        OrganizerDragWidget *source = m_sources.value(widget);
        if (!widget->reusable() && source)
            source->show();
        m_layout->removeWidget(widget);
        m_sources.remove(widget);
        m_widgets.removeAll(widget);
        Q_EMIT schemeChanged();
    }
    if (m_widgets.isEmpty())
        m_hint->show();
}

void OrganizerDropFrame::setSeparators(const QString &separator)
{
    m_separator = QDir::toNativeSeparators(separator);
    for (QLabel *label : std::as_const(m_separatorLabels))
        label->setText(m_separator);
}

void OrganizerDropFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (qobject_cast<OrganizerDragWidget *>(event->source()))
        event->accept();
    else
        event->ignore();
}

void OrganizerDropFrame::dropEvent(QDropEvent *event)
{
    auto *widget = qobject_cast<OrganizerDragWidget *>(event->source());
    if (!widget) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    dropDragWidget(widget, event->position().toPoint().x());
}

void OrganizerDropFrame::dropDragWidget(OrganizerDragWidget *widget, int x)
{
    if (!widget)
        return;
    if (m_widgets.contains(widget)) {
        OrganizerDragWidget *source = m_sources.value(widget);
        widgetRemoved(widget);
        update();
        if (!source)
            return;
        widget = source;
    }
    int index = 0;
    for (const OrganizerDragWidget *inRow : std::as_const(m_widgets)) {
        if (inRow->x() > x)
            break;
        ++index;
    }
    addDragWidget(widget, index);
    Q_EMIT schemeChanged();
}
