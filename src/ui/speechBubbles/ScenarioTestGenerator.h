#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextStream>

#include <memory>

class QTemporaryDir;
class QWidget;
class SpeechBubblesManager;
class SpeechBubblesScenario;

// Runs a scenario over the main window from start to end, pressing each bubble's left button,
// and writes an HTML sheet with a picture of every bubble and the state and conditions a
// checker must see. Each test goes to a folder of its own in a private temporary folder.
class ScenarioTestGenerator final : public QObject
{
    Q_OBJECT
public:
    ScenarioTestGenerator(SpeechBubblesManager *manager, QWidget *window, QObject *parent);
    ~ScenarioTestGenerator() override;

    static constexpr int m_delay = 200;
    static constexpr int m_margins = 30;

    // The folder of the last test started; empty before the first.
    QString outputDirectory() const { return m_outputDirectory; }
    // A file name made of the id: letters, digits, "-" and "_" kept, the rest "_".
    static QString safeFileName(const QString &id);

public Q_SLOTS:
    void start(SpeechBubblesScenario *scenario);
    void setManager(SpeechBubblesManager *manager);
    void next();

Q_SIGNALS:
    void started();
    void finished();

private:
    void finish();
    // Ends the sheet early, saying why.
    void finishWithNote(const QString &note);
    void takeBubbleScreenshot();
    void writeBubbleInstructions();

    QPointer<SpeechBubblesManager> m_manager;
    QPointer<QWidget> m_window;
    std::unique_ptr<QTemporaryDir> m_baseDirectory;
    QString m_outputDirectory;
    QFile m_outputFile;
    QTextStream m_stream;
    bool m_running = false;
};
