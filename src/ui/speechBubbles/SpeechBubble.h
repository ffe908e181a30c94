#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariantMap>

// One step of a guided tip: the widget it points at, its texts and buttons, its size, where its
// arrow points, when it may be shown and what the main window does when it is.
class SpeechBubble : public QObject
{
    Q_OBJECT
public:
    enum Arrow { NoArrow = 0, TopArrow = 1, BottomArrow = 2, LeftArrow = 3, RightArrow = 4 };
    Q_ENUM(Arrow)
    enum ActionType {
        InvalidAction = 0,
        ShowDocumentView = 1,
        SelectFirstDocument = 2,
        OpenFirstDocument = 3,
        ShowHideRightPane = 4,
        SelectFilter = 5,
        SelectTab = 6,
    };
    Q_ENUM(ActionType)
    enum ConditionType {
        InvalidCondition = 0,
        DocumentsCount = 1,
        IsFirstRun = 2,
        Platform = 3,
        FeatureActive = 4,
        ContactsCount = 5,
        IsWidgetVisible = 6,
        Scenarios = 7,
    };
    Q_ENUM(ConditionType)

    struct Action
    {
        ActionType type = InvalidAction;
        QVariantMap parameters;
        bool operator==(const Action &) const = default;
    };
    struct Condition
    {
        ConditionType type = InvalidCondition;
        QVariantMap parameters;
        bool operator==(const Condition &) const = default;
    };

    explicit SpeechBubble(QObject *parent = nullptr);
    SpeechBubble(const QString &id, const QString &targetWidget, const QString &title,
        const QString &content, const QString &leftButtonText, const QString &rightButtonText,
        Arrow arrow, int arrowOffset, const QSize &size, QObject *parent = nullptr);

    QString id;
    QSize size { 250, 100 };
    // Percent of the target's width and height (50, 50 is its centre).
    QPoint dynamicOffset { 50, 50 };
    // Pixels added to the point given by dynamicOffset.
    QPoint staticOffset { 0, 0 };
    QString targetWidget;
    // "clicked()": a click on the target presses the left button.
    QString targetSignal;
    QString title;
    QString content;
    QString leftButtonText;
    QString rightButtonText;
    Arrow arrow = NoArrow;
    // Percent of the arrow's side.
    int arrowOffset = 50;
    QList<Action> actions;
    QList<Condition> conditions;
};

// An ordered series of bubbles and the user's progress through it. Deletes the bubbles that have
// no parent object.
class SpeechBubblesScenario
{
public:
    enum Status { New = 0, Completed = 1, Skipped = 2 };

    SpeechBubblesScenario(const QString &id, const QString &title);
    ~SpeechBubblesScenario();
    SpeechBubblesScenario(const SpeechBubblesScenario &) = delete;
    SpeechBubblesScenario &operator=(const SpeechBubblesScenario &) = delete;

    QString id() const { return m_id; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }

    int steps() const { return int(m_bubbles.size()); }
    // index within 0 .. steps() - 1
    SpeechBubble *bubble(int index) const { return m_bubbles.at(index); }
    QList<SpeechBubble *> &bubbles() { return m_bubbles; }
    const QList<SpeechBubble *> &bubbles() const { return m_bubbles; }
    void appendBubble(SpeechBubble *bubble) { m_bubbles.append(bubble); }
    bool bubbleExists(const QString &name) const;

    // A Status, or -1 for a stored text that names none.
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    int lastShownStep() const { return m_lastShownStep; }
    void setLastShownStep(int step) { m_lastShownStep = step; }

    static QString statusToString(int status);
    static int statusFromString(const QString &text);

private:
    QString m_id;
    QString m_title;
    QString m_description;
    int m_status = New;
    int m_lastShownStep = 0;
    QList<SpeechBubble *> m_bubbles;
};
