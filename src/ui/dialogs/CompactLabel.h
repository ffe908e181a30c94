#pragma once

#include <QFrame>
#include <QString>

class QTextDocument;

// A label for rich text with links that asks for no more room than its text needs: with word
// wrap it asks for its preferred width and the height of the text at that width, and it answers
// height-for-width. It can draw a light embossed shadow under a one-paragraph text. With a
// foreground role other than the text roles, the text is drawn plain in that role's colour.
class CompactLabel final : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool embossEffect READ embossEffect WRITE setEmbossEffect)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString textStyleSheet READ textStyleSheet WRITE setTextStyleSheet)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(int preferredWidth READ preferredWidth WRITE setPreferredWidth)
public:
    explicit CompactLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Applies to the text already shown too.
    QString textStyleSheet() const;
    void setTextStyleSheet(const QString &styleSheet);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    // The text width asked for with word wrap, without the contents margins.
    int preferredWidth() const { return m_preferredWidth; }
    void setPreferredWidth(int width);
    bool embossEffect() const { return m_embossEffect; }
    void setEmbossEffect(bool emboss);

    // The text laid out within the size (a height of -1: no limit): its ideal width and height.
    QSize documentSizeForSize(const QSize &size) const;
    // The contents rectangle with the text centred vertically in it.
    QRect textRect() const;
    QTextDocument *document() const { return m_document; }

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void linkActivated(const QString &location);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void contentChanged();

private:
    // Half the room left above and below the text; negative when the text is taller.
    int verticalOffset() const;

    QTextDocument *m_document;
    QString m_hoveredAnchor;
    bool m_embossEffect = false;
    QString m_text;
    bool m_wordWrap = true;
    int m_preferredWidth = 200;
    // Measuring lays the text out at other widths: no geometry change comes of that.
    mutable bool m_measuring = false;
};
