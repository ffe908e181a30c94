// The job tracker while an import files every document it adds: one foreground job counting
// its steps and, for each step, one background filing job added and later finished, as the
// organiser makes them. Prints the costliest turn of adding, of the import's progress and of
// the filing jobs' ends, and the whole run.
//
//     benchJobTracker [--jobs N]

#include "BenchUtils.h"

#include <shared/WorkerJob.h>
#include <shared/widgets/JobTracker.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class IdleJob : public WorkerJob
{
public:
    using WorkerJob::WorkerJob;
    void run() override { }
    void end() { Q_EMIT finished(); }
};

} // namespace

int main(int argc, char **argv)
{
    BenchUtils::keepHomeInRunFolder();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption jobsOption(
        u"jobs"_qs, u"Filing jobs, one a document (default 20000)."_qs, u"N"_qs, u"20000"_qs);
    parser.addOption(jobsOption);
    parser.process(app);
    const int count = std::max(1, parser.value(jobsOption).toInt());

    JobTracker tracker;
    tracker.setAutoHide(true);
    auto *import = new IdleJob;
    import->setAutoDelete(true);
    tracker.addJobs({ import }, u"Importing file %1 of %2"_qs);

    std::vector<IdleJob *> filing;
    filing.reserve(count);
    qint64 worstAdd = 0;
    qint64 worstStep = 0;
    QElapsedTimer whole;
    whole.start();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer turn;
        turn.start();
        auto *job = new IdleJob;
        job->setPriority(-1);
        job->setAutoDelete(true);
        tracker.addJob(job);
        filing.push_back(job);
        worstAdd = std::max(worstAdd, turn.nsecsElapsed());
        turn.restart();
        import->setProgress(i + 1, count);
        QCoreApplication::processEvents();
        worstStep = std::max(worstStep, turn.nsecsElapsed());
    }
    import->end();
    qint64 worstEnd = 0;
    for (IdleJob *job : filing) {
        QElapsedTimer turn;
        turn.start();
        job->end();
        worstEnd = std::max(worstEnd, turn.nsecsElapsed());
    }
    QCoreApplication::processEvents();
    std::printf("%d filing jobs: costliest add %.2f ms, import step %.2f ms, filing end %.2f ms; "
                "whole run %.0f ms; %d jobs left\n",
        count, worstAdd / 1e6, worstStep / 1e6, worstEnd / 1e6, whole.nsecsElapsed() / 1e6,
        tracker.activeJobs());
    return 0;
}
