#include "PdfViewer.h"

PdfViewer::PdfViewer(QWidget *parent)
    : QWidget(parent)
{
}
