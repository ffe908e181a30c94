#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Says which objects an ObjectTreeModel lists.
class ObjectFilter
{
public:
    virtual ~ObjectFilter() = default;
    virtual bool accepts(const QObject *object) const = 0;
};

// Lists widgets only.
class QWidgetFilter final : public ObjectFilter
{
public:
    bool accepts(const QObject *object) const override;
};

// A tree of live objects: the root objects and their descendants that the filter accepts (an
// object the filter refuses hides its descendants too). Column 0 is the object name, column 1
// the class name. The tree is read as it stands and reset whenever an object below a root
// gains or loses a child, so that no index outlives its object.
class ObjectTreeModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ObjectTreeModel(QObject *parent);
    ~ObjectTreeModel() override;

    // Takes ownership; nullptr lists every object.
    void setFilter(ObjectFilter *filter);
    void setRootObjects(const QList<QObject *> &roots);
    void refresh();

    using QAbstractItemModel::index;
    QModelIndex index(QObject *object) const;
    static QObject *objectFromIndex(const QModelIndex &index);

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isBelowARoot(const QObject *object) const;
    QList<QObject *> childrenOf(const QObject *object) const;
    QList<QObject *> rootObjects() const;
    bool accepts(const QObject *object) const;

    ObjectFilter *m_filter = nullptr;
    QList<QPointer<QObject>> m_roots;
};

// Lets the user point at a widget: after start() the next mouse press anywhere in the
// application is taken (not delivered) and the widget under it reported; Escape gives up.
class WidgetPicker final : public QObject
{
    Q_OBJECT
public:
    explicit WidgetPicker(QObject *parent);
    ~WidgetPicker() override;

    void start();
    void stop();
    bool isPicking() const { return m_picking; }

Q_SIGNALS:
    void widgetPicked(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_picking = false;
};
