#pragma once

#include <QObject>
#include <QString>

// Key/value storage of a web page, in the shape of HTML5 local storage; the page's script calls
// the slots.
class HtmlStorage : public QObject
{
    Q_OBJECT
public:
    explicit HtmlStorage(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

public Q_SLOTS:
    virtual void setItem(const QString &key, const QString &value) = 0;
    virtual QString getItem(const QString &key) const = 0;
    virtual void removeItem(const QString &key) = 0;
    virtual void clear() = 0;
    virtual int length() const = 0;
    virtual QString key(int index) const = 0;
};
