#pragma once

#include <QObject>

#include <functional>

class PopoverWidget;
class QWidget;

// The popover that shows the lookup page for a selected phrase. The web view it needs lies
// above this library: the program hands in a factory at start-up with setFactory(). GUI thread.
class EntityLookupPopover : public QObject
{
    Q_OBJECT
public:
    // The popover is built with parent; owner becomes the QObject parent.
    using Factory = std::function<EntityLookupPopover *(QWidget *parent, QObject *owner)>;

    explicit EntityLookupPopover(QObject *owner);
    ~EntityLookupPopover() override;

    static void setFactory(const Factory &factory);
    // Null when no factory was handed in.
    static EntityLookupPopover *create(QWidget *parent, QObject *owner);
    static bool isAvailable();

    virtual PopoverWidget *popover() const = 0;
    // Whether the lookup page was asked for; it is loaded once and kept.
    virtual bool hasPage() const = 0;
    // contentReady() follows once the page is ready.
    virtual void loadPage() = 0;
    // The page sees the object under the name; not owned.
    virtual void addScriptModule(const QString &name, QObject *module) = 0;

public Q_SLOTS:
    virtual void resizeToContent() = 0;

Q_SIGNALS:
    void contentReady();
};
