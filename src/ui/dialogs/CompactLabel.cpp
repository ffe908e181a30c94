/*
 * Lays out rich text in a QTextDocument and uses that one document for measuring, painting and
 * finding links. Size queries lay it out briefly at another width and then put the page size back,
 * while resizeEvent sets the width that is painted. Changes to the document come back through
 * contentChanged, which asks for new geometry and a repaint. Painting and link lookup share the
 * same vertical offset, so a link is found where it is drawn.
 */
#include "CompactLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

namespace {

constexpr int unlimitedWidth = 16777215; // QWIDGETSIZE_MAX: no line breaks

} // namespace

CompactLabel::CompactLabel(QWidget *parent)
    : QFrame(parent)
    , m_document(new QTextDocument(this))
{
    // Without a margin of its own the document measures just the text; the frame's margins are
    // added by the size methods.
    m_document->setDocumentMargin(0);
    connect(m_document, &QTextDocument::contentsChanged, this, &CompactLabel::contentChanged);
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &CompactLabel::contentChanged);
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    // Layouts call heightForWidth only when the size policy has this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Move events must arrive with no button held, since they find the link under the pointer.
    setMouseTracking(true);
}

void CompactLabel::setText(const QString &text)
{
    // The source is kept as given, because a new style sheet has to read it again.
    m_text = text;
    m_document->setHtml(text);
}

QString CompactLabel::textStyleSheet() const
{
    return m_document->defaultStyleSheet();
}

void CompactLabel::setTextStyleSheet(const QString &styleSheet)
{
    m_document->setDefaultStyleSheet(styleSheet);
    // The sheet applies when the HTML is read.
    m_document->setHtml(m_text);
}

void CompactLabel::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    updateGeometry();
}

void CompactLabel::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    updateGeometry();
}

void CompactLabel::setEmbossEffect(bool emboss)
{
    m_embossEffect = emboss;
    update();
}

void CompactLabel::contentChanged()
{
    // Measuring changes the page size, which signals a new document size. Passing that on would
    // make the layout ask for the size again and measure without end.
    if (m_measuring)
        return;
    updateGeometry();
    update();
}

QSize CompactLabel::documentSizeForSize(const QSize &size) const
{
    const QSizeF before = m_document->pageSize();
    m_measuring = true;
    m_document->setPageSize(QSizeF(size));
    const QSizeF laidOut = m_document->documentLayout()->documentSize();
    // Both values must be read before the old page size returns. The ideal width can be smaller
    // than the width offered, when the lines are short.
    const QSize result(int(m_document->idealWidth()), qRound(laidOut.height()));
    m_document->setPageSize(QSizeF(qRound(before.width()), qRound(before.height())));
    m_measuring = false;
    return result;
}

QSize CompactLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // With a preferred width of 200, no margins and text 45 high at that width, the hint is 200 by
    // 45, even if the lines are shorter.
    if (m_wordWrap) {
        const QSize text = documentSizeForSize(QSize(m_preferredWidth, -1));
        return { m_preferredWidth + m.left() + m.right(), text.height() + m.top() + m.bottom() };
    }
    const QSize text = documentSizeForSize(QSize(unlimitedWidth, -1));
    return { text.width() + m.left() + m.right(), text.height() + m.top() + m.bottom() };
}

int CompactLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // Without wrapping the width given has no effect on the height, so the text is measured as if
    // there were no limit.
    const int textWidth = m_wordWrap ? width - m.left() - m.right() : unlimitedWidth;
    return documentSizeForSize(QSize(textWidth, -1)).height() + m.top() + m.bottom();
}

void CompactLabel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_document->setPageSize(QSizeF(contentsRect().width(), -1));
}

int CompactLabel::verticalOffset() const
{
    // Contents 40 high with text 30 high give an offset of 5; text 50 high gives -5 and runs over
    // equally at top and bottom.
    const int room = contentsRect().height() - int(m_document->size().height());
    return room / 2;
}

QRect CompactLabel::textRect() const
{
    const int offset = verticalOffset();
    return contentsRect().adjusted(0, offset, 0, -offset);
}

void CompactLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect contents = contentsRect();
    const QPoint origin(contents.left(), contents.top() + verticalOffset());
    painter.translate(origin);

    if (m_embossEffect && m_document->blockCount() == 1) {
        // A light copy one pixel below the text: a shadow that lifts it off the background.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(182, 182, 182), 1, Qt::SolidLine));
        painter.translate(0, 1);
        const QFontMetrics metrics(m_document->defaultFont());
        painter.setFont(m_document->defaultFont());
        // The point given is the baseline, so the ascent brings the top of the text to the origin.
        // Text drawn from a point stays on one line, hence the limit to one paragraph.
        painter.drawText(QPointF(0, metrics.ascent()), m_document->toPlainText());
        painter.restore();
    }

    const QPalette::ColorRole role = foregroundRole();
    // The emboss effect wins over the role: embossed text keeps its formatting and document
    // colours.
    if (role == QPalette::Text || role == QPalette::WindowText || m_embossEffect) {
        m_document->drawContents(&painter);
        return;
    }
    // Another role: one colour for all of the text, at the cost of its formatting.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().brush(role), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setFont(m_document->defaultFont());
    // The contents rectangle is in widget coordinates, so the translation had to be undone first.
    painter.drawText(contents, m_document->toPlainText(), QTextOption());
}

void CompactLabel::mouseMoveEvent(QMouseEvent *event)
{
    const QRect contents = contentsRect();
    // The document expects positions from its own top left corner, the origin that paintEvent
    // translates to.
    const QPointF point
        = event->position() - QPointF(contents.left(), contents.top() + verticalOffset());
    const QString anchor = m_document->documentLayout()->anchorAt(point);
    if (anchor != m_hoveredAnchor) {
        setCursor(anchor.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        m_hoveredAnchor = anchor;
    }
    QFrame::mouseMoveEvent(event);
}

void CompactLabel::mousePressEvent(QMouseEvent *)
{
    // The link is the one found by the last mouse move, not looked up again at the press.
    if (!m_hoveredAnchor.isNull())
        Q_EMIT linkActivated(m_hoveredAnchor);
}
