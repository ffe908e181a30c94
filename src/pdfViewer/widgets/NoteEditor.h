#pragma once

#include <QDateTime>
#include <QFlags>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QSvgRenderer;
class QVBoxLayout;

struct Ui_NoteEditor
{
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *authorLabel = nullptr;
    QLabel *mtimeLabel = nullptr;
    QPlainTextEdit *note = nullptr;

    void setupUi(QWidget *noteEditor);
    void retranslateUi(QWidget *noteEditor);
};

// The sticky note in which a PDF note annotation is read and edited: a yellow note, optionally
// frosted over what lies behind it, with the author's name and coloured dot and the modification
// time; it can be dragged by the mouse. Who may edit is its user's decision (setReadOnly).
class NoteEditor : public QWidget
{
    Q_OBJECT
public:
    enum Button {
        NoButton = 0,
        CloseButton = 4,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    NoteEditor(Buttons buttons, bool movable, QWidget *parent = nullptr);
    ~NoteEditor() override;

    QString note() const;
    // The text save() compares with; the same text again changes nothing.
    void setNote(const QString &text);
    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    QString author() const;
    void setAuthor(const QString &author);
    void setAuthorColor(const QColor &color);
    QDateTime modifiedTime() const { return m_modifiedTime; }
    void setModifiedTime(const QDateTime &time);
    QDateTime contentChangeTimeUTC() const { return m_contentChangeTime; }
    QString linkText() const { return m_linkText; }
    void setLinkText(const QString &text);
    bool translucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    Buttons buttons() const { return m_buttons; }
    void setButtons(Buttons buttons);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    // The page under the editor changed: the frosted background is rebuilt at the next paint.
    void setBackgroundChanged() { m_backgroundChanged = true; }

    // Where the writing area lies, in widget coordinates.
    QRectF textRect() const { return m_textRect; }
    QRect closeButtonRect() const { return m_closeRect; }

public Q_SLOTS:
    // Emits edited() when the text differs from the last setNote(), or is empty.
    void save();

Q_SIGNALS:
    void edited(const QString &note, const QString &uuid);
    void textChanged(const QString &text, int cursor);
    void textChanged(const QString &text, const QString &uuid);
    void linkClicked();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void contentChanged();

private:
    void renderBackground(QPainter *painter, const QSize &size);
    void rebuildTranslucentBackground();

    bool m_translucent = true;
    Ui_NoteEditor ui;
    QDateTime m_modifiedTime;
    QDateTime m_contentChangeTime;
    QString m_uuid;
    QString m_linkText;
    QString m_lastNote;
    QPoint m_pressPosition;
    QRect m_closeRect;
    QRect m_linkRect;
    QRect m_authorDotRect;
    QPixmap m_closePixmap;
    QSvgRenderer *m_renderer = nullptr;
    QRectF m_textRect;
    QColor m_authorColor;
    Buttons m_buttons;
    bool m_backgroundChanged = false;
    QImage m_translucentBackground;
    bool m_movable = false;
    bool m_dragging = false;
    bool m_translucentBeforeDrag = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NoteEditor::Buttons)
