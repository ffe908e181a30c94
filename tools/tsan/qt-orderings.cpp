// Preloaded into programs built with -fsanitize=thread (see run.sh beside it): tells
// ThreadSanitizer about orderings that Debian's Qt, which is not built for it, makes inside the
// library, so that what it reports is about our code. It adds only orderings Qt guarantees and
// hides nothing: thread pool tasks and QtConcurrent maps see what their starter did and their
// waiter sees what they did, a queued signal's slot sees what the emitter did, and a mutex
// QWaitCondition::wait() unlocks and relocks inside Qt is shown as unlocked meanwhile.
#include <dlfcn.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

extern "C" {
void __tsan_acquire(void *addr);
void __tsan_release(void *addr);
void __tsan_mutex_pre_lock(void *addr, unsigned flags);
void __tsan_mutex_post_lock(void *addr, unsigned flags, int recursion);
int __tsan_mutex_pre_unlock(void *addr, unsigned flags);
void __tsan_mutex_post_unlock(void *addr, unsigned flags);
}

class QMutex;
class QWaitCondition;
class QFutureInterfaceBase;
namespace QtConcurrent { class ThreadEngineBase; }
struct QDeadlineTimer { long long t1; unsigned t2; int type; };

template <typename F> static F real(const char *name)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "tsan-qt-orderings: %s not found\n", name);
        abort();
    }
    return reinterpret_cast<F>(f);
}

// QFutureInterfaceBase::mutex() lives in the shared private part: one address per future.
using MutexOf = QMutex &(*)(const QFutureInterfaceBase *);
static char *futureToken(const QFutureInterfaceBase *f)
{
    static MutexOf mutexOf = real<MutexOf>("_ZNK20QFutureInterfaceBase5mutexEv");
    return reinterpret_cast<char *>(&mutexOf(f));
}
// +1: start of the work, +2: end of the work (not the mutex's own address, which TSan knows
// as a mutex through Qt's inline annotations).
static void *startToken(const QFutureInterfaceBase *f) { return futureToken(f) + 1; }
static void *endToken(const QFutureInterfaceBase *f) { return futureToken(f) + 2; }

// Qt 6.4's ThreadEngineBase: its QRunnable (virtual table pointer and m_autoDelete, 16 bytes),
// then futureInterface.
static QFutureInterfaceBase *engineFuture(QtConcurrent::ThreadEngineBase *e)
{
    return *reinterpret_cast<QFutureInterfaceBase **>(reinterpret_cast<char *>(e) + 16);
}

extern "C" {

// bool QWaitCondition::wait(QMutex*, QDeadlineTimer): unlocks and relocks inside Qt.
bool _ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(QWaitCondition *c, QMutex *m, QDeadlineTimer d)
{
    using F = bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer);
    static F f = real<F>("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_mutex_pre_unlock(m, 0);
    __tsan_mutex_post_unlock(m, 0);
    bool r = f(c, m, d);
    __tsan_mutex_pre_lock(m, 0);
    __tsan_mutex_post_lock(m, 0, 0);
    return r;
}

bool _ZN14QWaitCondition4waitEP6QMutexm(QWaitCondition *c, QMutex *m, unsigned long t)
{
    using F = bool (*)(QWaitCondition *, QMutex *, unsigned long);
    static F f = real<F>("_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_mutex_pre_unlock(m, 0);
    __tsan_mutex_post_unlock(m, 0);
    bool r = f(c, m, t);
    __tsan_mutex_pre_lock(m, 0);
    __tsan_mutex_post_lock(m, 0, 0);
    return r;
}

// QtConcurrent engines (map, filter...): the starter releases before the first thread starts;
// each worker acquires when it runs and releases at each block boundary (isCanceled() is asked
// before each block and after the last); the waiter acquires after waitForFinished().
void _ZN12QtConcurrent16ThreadEngineBase23acquireBarrierSemaphoreEv(QtConcurrent::ThreadEngineBase *e)
{
    using F = void (*)(QtConcurrent::ThreadEngineBase *);
    static F f = real<F>("_ZN12QtConcurrent16ThreadEngineBase23acquireBarrierSemaphoreEv");
    if (QFutureInterfaceBase *fi = engineFuture(e))
        __tsan_release(startToken(fi));
    f(e);
}

void _ZN12QtConcurrent16ThreadEngineBase3runEv(QtConcurrent::ThreadEngineBase *e)
{
    using F = void (*)(QtConcurrent::ThreadEngineBase *);
    static F f = real<F>("_ZN12QtConcurrent16ThreadEngineBase3runEv");
    if (QFutureInterfaceBase *fi = engineFuture(e))
        __tsan_acquire(startToken(fi));
    f(e);
}

bool _ZN12QtConcurrent16ThreadEngineBase10isCanceledEv(QtConcurrent::ThreadEngineBase *e)
{
    using F = bool (*)(QtConcurrent::ThreadEngineBase *);
    static F f = real<F>("_ZN12QtConcurrent16ThreadEngineBase10isCanceledEv");
    if (QFutureInterfaceBase *fi = engineFuture(e))
        __tsan_release(endToken(fi));
    return f(e);
}

// QFuture: what the worker did before reportFinished() is seen after waitForFinished().
void _ZN20QFutureInterfaceBase14reportFinishedEv(QFutureInterfaceBase *fi)
{
    using F = void (*)(QFutureInterfaceBase *);
    static F f = real<F>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    __tsan_release(endToken(fi));
    f(fi);
}

void _ZN20QFutureInterfaceBase15waitForFinishedEv(QFutureInterfaceBase *fi)
{
    using F = void (*)(QFutureInterfaceBase *);
    static F f = real<F>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    f(fi);
    __tsan_acquire(endToken(fi));
}

// QFuture of QtConcurrent::run: the starter's reportStarted() comes before the task's first
// isCanceled().
void _ZN20QFutureInterfaceBase13reportStartedEv(QFutureInterfaceBase *fi)
{
    using F = void (*)(QFutureInterfaceBase *);
    static F f = real<F>("_ZN20QFutureInterfaceBase13reportStartedEv");
    f(fi);
    __tsan_release(startToken(fi));
}

bool _ZNK20QFutureInterfaceBase10isCanceledEv(const QFutureInterfaceBase *fi)
{
    using F = bool (*)(const QFutureInterfaceBase *);
    static F f = real<F>("_ZNK20QFutureInterfaceBase10isCanceledEv");
    __tsan_acquire(startToken(fi));
    return f(fi);
}

} // extern "C"

// QThreadPool::start(std::function): what the caller did before start() is seen by the task;
// what every task did is seen after waitForDone().
class QThreadPool
{
public:
    void start(std::function<void()> function, int priority);
    bool waitForDone(int msecs);
};

void QThreadPool::start(std::function<void()> function, int priority)
{
    using F = void (*)(QThreadPool *, std::function<void()>, int);
    static F f = real<F>("_ZN11QThreadPool5startESt8functionIFvvEEi");
    auto token = std::make_shared<char>(0);
    char *done = reinterpret_cast<char *>(this) + 1;
    std::function<void()> wrapped = [token, done, function = std::move(function)] {
        __tsan_acquire(token.get());
        function();
        __tsan_release(done);
    };
    __tsan_release(token.get());
    f(this, std::move(wrapped), priority);
}

bool QThreadPool::waitForDone(int msecs)
{
    using F = bool (*)(QThreadPool *, int);
    static F f = real<F>("_ZN11QThreadPool11waitForDoneEi");
    const bool r = f(this, msecs);
    __tsan_acquire(reinterpret_cast<char *>(this) + 1);
    return r;
}

// Queued signals: what the emitter wrote before emitting is seen by the slot, which Qt calls
// from the receiver's event(). One token for all: Qt's posted-event queues order them anyway.
static char queuedSignals;

class QObject;
class QEvent;
struct QMetaObject;
extern "C" {

void _ZN11QMetaObject8activateEP7QObjectPKS_iPPv(QObject *o, const QMetaObject *m, int i, void **a)
{
    using F = void (*)(QObject *, const QMetaObject *, int, void **);
    static F f = real<F>("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&queuedSignals);
    f(o, m, i, a);
    // The arguments of a queued call are copied inside.
    __tsan_release(&queuedSignals);
}

void _ZN11QMetaObject8activateEP7QObjectiiPPv(QObject *o, int offset, int i, void **a)
{
    using F = void (*)(QObject *, int, int, void **);
    static F f = real<F>("_ZN11QMetaObject8activateEP7QObjectiiPPv");
    __tsan_release(&queuedSignals);
    f(o, offset, i, a);
    __tsan_release(&queuedSignals);
}

bool _ZN7QObject5eventEP6QEvent(QObject *o, QEvent *e)
{
    using F = bool (*)(QObject *, QEvent *);
    static F f = real<F>("_ZN7QObject5eventEP6QEvent");
    __tsan_acquire(&queuedSignals);
    return f(o, e);
}

// QMetaObject::invokeMethod with a functor, queued.
bool _ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject *o, void *slot, int type, void *ret)
{
    using F = bool (*)(QObject *, void *, int, void *);
    static F f = real<F>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(&queuedSignals);
    return f(o, slot, type, ret);
}

// A receiver going away destroys the queued calls still posted to it.
void _ZN7QObjectD2Ev(QObject *o)
{
    using F = void (*)(QObject *);
    static F f = real<F>("_ZN7QObjectD2Ev");
    __tsan_acquire(&queuedSignals);
    f(o);
}

// The last holder of a future's results frees them: what the task stored is seen there.
bool _ZNK20QFutureInterfaceBase6derefTEv(const QFutureInterfaceBase *fi)
{
    using F = bool (*)(const QFutureInterfaceBase *);
    static F f = real<F>("_ZNK20QFutureInterfaceBase6derefTEv");
    __tsan_release(endToken(fi));
    const bool r = f(fi);
    __tsan_acquire(endToken(fi));
    return r;
}

} // extern "C"
