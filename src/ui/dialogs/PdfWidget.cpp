#include "PdfWidget.h"

using namespace Qt::StringLiterals;

PdfWidget::PdfWidget(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_selection(new AnnotationSelectionModel)
{
    setObjectName(u"pdfWidget"_s);
}

PdfWidget::~PdfWidget() = default;

void PdfWidget::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

bool PdfWidget::isChangeEnabled() const
{
    return true;
}

void PdfWidget::save() { }

int PdfWidget::pageCount() const
{
    return 0;
}

void PdfWidget::setPageNumber(int page)
{
    m_pageNumber = page;
}

QSizeF PdfWidget::pageSize(int) const
{
    return {};
}

void PdfWidget::goToPage(NavigationAction) { }

void PdfWidget::goToPage(int page)
{
    setPageNumber(page);
}

void PdfWidget::showGoToPageDialog() { }

void PdfWidget::setToolMode(ToolMode mode)
{
    if (mode != m_toolMode) {
        m_toolMode = mode;
        Q_EMIT toolModeChanged(mode);
    }
}

void PdfWidget::setZoomMode(PdfViewState::ZoomMode mode)
{
    m_zoomMode = mode;
}

double PdfWidget::zoom() const
{
    return 1.0;
}

void PdfWidget::setZoom(double) { }

bool PdfWidget::maxZoomedIn() const
{
    return false;
}

bool PdfWidget::maxZoomedOut() const
{
    return false;
}

void PdfWidget::rotateClockwise() { }

void PdfWidget::rotateAnticlockwise() { }

void PdfWidget::setSearchString(const QString &text)
{
    m_searchString = text.trimmed();
}

void PdfWidget::findNextMatch()
{
    findMatch(FindNext);
}

void PdfWidget::findPreviousMatch()
{
    findMatch(FindPrevious);
}

void PdfWidget::findMatch(FindDirection) { }

QString PdfWidget::selectText(const QRect &, ToolMode)
{
    return {};
}

void PdfWidget::clearSelectedText()
{
    m_selectedText.clear();
}

void PdfWidget::showMessage(const QString &text)
{
    m_messageText = text;
}

void PdfWidget::openTarget(const PdfLinkTarget &) { }

void PdfWidget::select(const QList<Annotation::Pointer> &annotations)
{
    m_selection->select(annotations);
}

PdfViewState PdfWidget::viewState() const
{
    return {};
}

void PdfWidget::setViewState(const PdfViewState &) { }

void PdfWidget::zoomIn() { }

void PdfWidget::zoomOut() { }

void PdfWidget::goToStart() { }

void PdfWidget::goToEnd() { }

void PdfWidget::copy() { }
