#pragma once

#include "MainWindowControllerLinks.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

// What other parts may ask of the main window without touching its widgets: links, guided
// tips and the suggestions view drive it. Every operation is a slot, so that scripts can call
// it by name.
class BaseMainWindowController : public QObject, public MainWindowControllerLinks
{
    Q_OBJECT
public:
    explicit BaseMainWindowController(QObject *parent = nullptr);

public Q_SLOTS:
    virtual bool isDocumentPropertiesPaneVisible() const = 0;
    virtual void showDocumentView() = 0;
    virtual void setDocumentPropertiesPaneVisibility(bool visible) = 0;
    virtual void selectMetadataTab() = 0;
    virtual void selectTagsAndNotesTab();
    void selectFolderById(const QString &folderId) override;
    void useStyleId(const QString &styleId) override;
    virtual void raiseWindow();
    void selectGroupById(quint64 groupId, const QString &tabName) override = 0;
    void selectDocumentById(
        const QString &id, const QString &groupId, const QString &fileToOpen) override = 0;
    bool selectFilterBySlug(const QString &slug) override = 0;
    virtual void selectFilterByName(const QString &filterName) = 0;
    // The row is one of the selected entry's documents, counted as the table shows them.
    virtual void selectDocumentRow(int row) = 0;
    virtual void selectMainTab(int index) = 0;
    virtual int currentDocumentsCount() const = 0;
    virtual int currentContactsCount() const = 0;
    // Whether the window's first descendant widget of that object name is visible.
    virtual bool isWidgetVisible(const QString &name) const = 0;
};
