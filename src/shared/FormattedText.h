#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <memory>

class QFont;
class QPainter;
class QRectF;
class QSizeF;
class QTextDocument;

// A short text with character-format ranges that delegates and small widgets lay out and paint
// themselves, without a rich-text document per item. A value type; used on the GUI thread only.
class FormattedText
{
public:
    FormattedText();

    QString text() const { return m_text; }
    // Leaves the ranges as they are.
    void setText(const QString &text) { m_text = text; }

    QList<QTextLayout::FormatRange> formatRanges() const { return m_formatRanges; }
    void setFormatRanges(const QList<QTextLayout::FormatRange> &ranges) { m_formatRanges = ranges; }
    void mergeFormat(int start, int length, const QTextCharFormat &format);
    // Over the whole current text.
    void mergeFormat(const QTextCharFormat &format);

    QTextOption textOption() const { return m_textOption; }
    void setTextOption(const QTextOption &option) { m_textOption = option; }

    // In pixels, taken from the left of the first line and of every later line.
    FormattedText &setIndentation(double firstLine, double otherLines);
    double indentationForLine(int line) const;
    FormattedText &setMaxLines(int maxLines);

    double maxFontHeight(const QFont &font) const;
    // All lines, whatever the maximum lines.
    double heightForWidth(double width, const QFont &font) const;
    // The widest line when nothing wraps, in the default font.
    double maximumWidth() const;
    QRectF boundingRect(double width, int start, int length, const QFont &font) const;
    // Never elides; draw the result of elidedText() for an ellipsis.
    void draw(QPainter *painter, const QRectF &rect, bool clip) const;
    FormattedText elidedText(const QFont &font, const QSizeF &size, Qt::TextElideMode mode) const;

    // Plain text, the tags b, i, u and s, or any HTML the rich-text reader understands.
    static FormattedText fromHtml(const QString &html);
    static FormattedText parsePlainText(const QString &text, bool &ok);
    static FormattedText parseSimpleHtml(const QString &html, bool &ok);
    // Markup that fromHtml reads back as the plain text given, "<" and "&" included.
    static QString markupOf(const QString &plainText);
    // Markup of a field's text that keeps its emphasis tags (<b>, <i>, <u>, <s>, <sub>, <sup>
    // and their ends, as catalogues write titles) and shows everything else as written:
    // "Parsing <tag> & friends" reads back as it stands.
    static QString markupKeepingEmphasis(const QString &text);

private:
    void doLayout(QTextLayout *layout, double width, double *height, bool noWrap) const;
    double widthToChar(const QTextLayout &layout, int position) const;
    // The text with each line that does not wrap cut at the width, an ellipsis at its end.
    FormattedText unwrappedLinesCut(const QFont &font, double width) const;
    FormattedText elidedToHeight(
        const QFont &font, const QSizeF &size, Qt::TextElideMode mode) const;
    // Characters removeFrom to removeTo replaced by one ellipsis; ranges follow their
    // characters.
    void replaceWithEllipsis(
        FormattedText &elided, int removeFrom, int removeTo, const QFont &font) const;
    void computeElidedText(FormattedText &elided, Qt::TextElideMode mode, double budget,
        double totalWidth, const QTextLayout &layout, const QFont &font) const;
    void prepareLayout(QTextLayout *layout) const;

    QString m_text;
    QList<QTextLayout::FormatRange> m_formatRanges;
    QTextOption m_textOption;
    double m_firstLineIndentation = 0;
    double m_otherLinesIndentation = 0;
    int m_maxLines = 2147483647;

    // Parses HTML the simple parser gives up on; made on first need and kept.
    static std::unique_ptr<QTextDocument> m_htmlParserDocument;
};
