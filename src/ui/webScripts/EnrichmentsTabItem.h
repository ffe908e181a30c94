#pragma once

#include <data/records/DocumentObserver.h>
#include <localData/Annotation.h>
#include <localData/Event.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class EntityAnnotationProvider;
class EventLog;
class JSEnrichmentsTabView;
class QWidget;
class WebPageView;

// One page of the enrichments tab: the web view that lists the enrichments of one file of one
// document, the provider that fetches them and the page's script modules ("ui" and
// "enrichments"). The web view is made, and the page loaded, on the first show of the item's
// widget, never again: tabs whose page is never shown cost no web view. What the user does on
// the page is recorded as usage events. GUI thread.
class EnrichmentsTabItem final : public QObject, public DocumentObserver
{
    Q_OBJECT
public:
    // Takes provider and module; the item's widget is made as a child of parent, hidden.
    EnrichmentsTabItem(EntityAnnotationProvider *provider, JSEnrichmentsTabView *module,
        const QString &pagePath, QWidget *parent);
    ~EnrichmentsTabItem() override;

    // What the tab lays out, shows and hides; it holds the web view once it is made.
    QWidget *view() const;
    // Null until the widget is first shown.
    WebPageView *webView() const;
    EntityAnnotationProvider *entityProvider() const { return m_provider.get(); }
    JSEnrichmentsTabView *scriptModule() const { return m_module.get(); }
    Document::Pointer document() const { return m_document; }
    QString fileHash() const { return m_fileHash; }
    bool isPageLoaded() const { return m_pageLoaded; }

    // Not owned; null gives back the log that drops everything.
    void setEventLog(EventLog *log);
    void setDocument(const Document::Pointer &document, const QString &fileHash);
    // Asks the provider for the item's file unless it holds that file already.
    void fetchData();
    void loadApp();

    // For the first of the annotations; none for an empty list.
    void recordInteraction(Event::Type type, const QList<Annotation::Pointer> &annotations);
    void recordEnrichmentsViewed();

    bool eventFilter(QObject *object, QEvent *event) override;
    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &value) override;

private Q_SLOTS:
    void shown();
    void fetchStatusChanged();
    void recordSelectionInTab(const QList<Annotation::Pointer> &annotations);
    void recordTableDataCopy(const Annotation::Pointer &annotation);
    void recordErrorReport(const Annotation::Pointer &annotation);

private:
    Event makeEvent(Event::Type type, const Annotation::Pointer &annotation) const;
    void updateFilePath();
    void makeWebView();
    bool isShown() const;

    QPointer<QWidget> m_widget;
    QPointer<WebPageView> m_view;
    std::unique_ptr<EntityAnnotationProvider> m_provider;
    std::unique_ptr<JSEnrichmentsTabView> m_module;
    Document::Pointer m_document;
    QString m_fileHash;
    QString m_pagePath;
    QPointer<EventLog> m_eventLog;
    bool m_pageLoaded = false;
    bool m_showPending = false;
};
