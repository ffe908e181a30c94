#include "JSNativeUi.h"

JSNativeUi::JSNativeUi(QWidget *widget, QObject *parent)
    : QObject(parent)
    , m_widget(widget)
{
}
