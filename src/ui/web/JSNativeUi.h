#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Interim declaration until the native UI module lands on this branch.
class JSNativeUi : public QObject
{
    Q_OBJECT
public:
    JSNativeUi(QWidget *widget, QObject *parent = nullptr);

private:
    QPointer<QWidget> m_widget;
};
