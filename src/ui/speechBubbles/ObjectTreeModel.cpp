/*
 * Shows a live QObject tree to item views, and lets a widget be picked by mouse. The model stores
 * only its roots and filter: an index carries its object's pointer, and rows are counted anew on
 * each call, so index(), parent() and rowCount() must all count through rootObjects() and
 * childrenOf() to agree. An application-wide event filter resets the model when children change,
 * since those pointers could otherwise dangle. WidgetPicker installs such a filter too, but only
 * between start() and stop().
 */
#include "ObjectTreeModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

bool QWidgetFilter::accepts(const QObject *object) const
{
    return object && object->isWidgetType();
}

ObjectTreeModel::ObjectTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // Children are added and removed through events to their parents, also while a child is
    // being destroyed: seen here before anything can ask for the gone object.
    qApp->installEventFilter(this);
}

ObjectTreeModel::~ObjectTreeModel()
{
    delete m_filter;
}

void ObjectTreeModel::setFilter(ObjectFilter *filter)
{
    // The old filter stays alive until modelAboutToBeReset has been emitted, as its receivers may
    // still query the tree.
    beginResetModel();
    delete m_filter;
    m_filter = filter;
    endResetModel();
}

void ObjectTreeModel::setRootObjects(const QList<QObject *> &roots)
{
    beginResetModel();
    m_roots.clear();
    for (QObject *root : roots)
        m_roots.append(root);
    endResetModel();
}

void ObjectTreeModel::refresh()
{
    // Nothing is cached, so an empty reset is enough to make views drop their indexes and read the
    // tree again.
    beginResetModel();
    endResetModel();
}

bool ObjectTreeModel::eventFilter(QObject *watched, QEvent *event)
{
    // A child being destroyed no longer tells what it was: any removal counts.
    const bool changed = event->type() == QEvent::ChildRemoved
        || (event->type() == QEvent::ChildAdded
            && accepts(static_cast<QChildEvent *>(event)->child()));
    if (changed && isBelowARoot(watched))
        refresh();
    return QAbstractItemModel::eventFilter(watched, event);
}

bool ObjectTreeModel::isBelowARoot(const QObject *object) const
{
    // The walk starts at the object itself, so a root's own children count. Ancestors in between
    // are not filtered: a change under a hidden one may cause a reset that alters nothing.
    for (const QObject *current = object; current; current = current->parent()) {
        if (m_roots.contains(current))
            return accepts(object);
    }
    return false;
}

bool ObjectTreeModel::accepts(const QObject *object) const
{
    return object && (!m_filter || m_filter->accepts(object));
}

QList<QObject *> ObjectTreeModel::rootObjects() const
{
    QList<QObject *> roots;
    for (const QPointer<QObject> &root : m_roots) {
        // A destroyed root has become a null QPointer, which accepts() refuses, so later roots
        // move up a row.
        if (accepts(root))
            roots.append(root);
    }
    return roots;
}

QList<QObject *> ObjectTreeModel::childrenOf(const QObject *object) const
{
    QList<QObject *> children;
    for (QObject *child : object->children()) {
        if (accepts(child))
            children.append(child);
    }
    return children;
}

QModelIndex ObjectTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= 2)
        return QModelIndex();
    const QList<QObject *> siblings
        = parent.isValid() ? childrenOf(objectFromIndex(parent)) : rootObjects();
    if (row >= siblings.size())
        return QModelIndex();
    return createIndex(row, column, siblings.at(row));
}

QModelIndex ObjectTreeModel::index(QObject *object) const
{
    if (!accepts(object))
        return QModelIndex();
    const QList<QObject *> roots = rootObjects();
    if (roots.contains(object))
        return createIndex(int(roots.indexOf(object)), 0, object);
    QObject *parentObject = object->parent();
    // Recurses up to a root, so an object under a refused ancestor gets no index. For a button in
    // a panel in a root window, the panel is checked, then the window, and the button's row is its
    // place among the panel's accepted children.
    if (!parentObject || !index(parentObject).isValid())
        return QModelIndex();
    return createIndex(int(childrenOf(parentObject).indexOf(object)), 0, object);
}

QObject *ObjectTreeModel::objectFromIndex(const QModelIndex &index)
{
    return index.isValid() ? static_cast<QObject *>(index.internalPointer()) : nullptr;
}

QModelIndex ObjectTreeModel::parent(const QModelIndex &child) const
{
    QObject *object = objectFromIndex(child);
    if (!object || rootObjects().contains(object))
        return QModelIndex();
    return index(object->parent());
}

int ObjectTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as tree views expect; the invalid top-level parent has column -1
    // and passes.
    if (parent.column() > 0)
        return 0;
    return int(
        parent.isValid() ? childrenOf(objectFromIndex(parent)).size() : rootObjects().size());
}

int ObjectTreeModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant ObjectTreeModel::data(const QModelIndex &index, int role) const
{
    const QObject *object = objectFromIndex(index);
    if (!object || role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == 0)
        return object->objectName();
    return QString::fromLatin1(object->metaObject()->className());
}

QVariant ObjectTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? tr("Name") : tr("Class");
}

WidgetPicker::WidgetPicker(QObject *parent)
    : QObject(parent)
{
}

WidgetPicker::~WidgetPicker()
{
    stop();
}

void WidgetPicker::start()
{
    // Override cursors form a stack: a second push would outlast the single restore in stop().
    if (m_picking)
        return;
    m_picking = true;
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::CrossCursor);
}

void WidgetPicker::stop()
{
    if (!m_picking)
        return;
    m_picking = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool WidgetPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_picking)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // Looked up by position, since the first receiver of a press can be a QWindow object and
        // not the widget.
        QWidget *widget = QApplication::widgetAt(global);
        if (!widget && watched->isWidgetType())
            widget = static_cast<QWidget *>(watched);
        // Stopped before the signal, so a receiver finds the cursor restored and may call start()
        // again.
        stop();
        if (widget)
            Q_EMIT widgetPicked(widget);
        return true;
    }
    // Swallowed as well while picking, such as the release of a button pressed before start().
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            stop();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
