#include "MiniDumpWriter.h"

#include "CrashSafe.h"
#include "DebugLog.h"

#include <quillery/Uuid.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <iterator>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {
constexpr int FatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP };
constexpr int SignalCount = int(std::size(FatalSignals));
constexpr size_t SignalStackSize = 64 * 1024;
constexpr int MaxFrames = 128;
constexpr size_t AddressTextSize = 2 + 2 * sizeof(uintptr_t) + 1;

// Everything the signal handler reads, prepared beforehand.
struct CrashState
{
    char directory[4096];
    char dumpId[64];
    char filePath[4096 + 64];
    char version[64];
    MiniDumpWriter::Callback callback;
    void *context;
    struct sigaction previous[SignalCount];
    stack_t previousStack;
    bool ownStack;
};
CrashState s_state;

// libunwind is loaded privately, never linked: linked into the process, its _Unwind_* functions
// would take over the unwinding of every C++ exception.
using BacktraceFunction = int (*)(void **buffer, int size);
BacktraceFunction s_backtrace = nullptr;

void loadBacktrace()
{
    if (s_backtrace)
        return;
    void *library = dlopen("libunwind.so.8", RTLD_NOW | RTLD_LOCAL); // kept open for the run
    if (!library) {
        LOG_STANDARD << "libunwind not available; dumps will carry no backtrace";
        return;
    }
    s_backtrace = reinterpret_cast<BacktraceFunction>(dlsym(library, "unw_backtrace"));
}
std::atomic<bool> s_installed { false };
std::atomic<bool> s_handling { false };

// Copies what fits and always terminates; false when the text did not fit.
bool copyText(char *target, size_t size, const QByteArray &text)
{
    const bool fits = size_t(text.size()) < size;
    const size_t length = fits ? size_t(text.size()) : 0;
    for (size_t i = 0; i < length; ++i)
        target[i] = text.at(qsizetype(i));
    target[length] = '\0';
    return fits;
}

void formatAddress(uintptr_t value, char (&text)[AddressTextSize])
{
    static const char digits[] = "0123456789abcdef";
    text[0] = '0';
    text[1] = 'x';
    for (size_t i = 0; i < 2 * sizeof(uintptr_t); ++i)
        text[AddressTextSize - 2 - i] = digits[(value >> (4 * i)) & 0xf];
    text[AddressTextSize - 1] = '\0';
}

// The next dump's id and file; an empty path (the dump fails) when the name is too long.
void prepareNextDump()
{
    const QByteArray id
        = Quillery::Uuid::createUuid().toString(Quillery::Uuid::WithoutBraces).toLatin1();
    copyText(s_state.dumpId, sizeof(s_state.dumpId), id);
    copyText(s_state.filePath, sizeof(s_state.filePath),
        QByteArray(s_state.directory) + '/' + id + ".dmp");
}

void copyFile(const char *path, const CrashSafe::FileWriter &out)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(out.fd, buffer + done, size_t(count - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            done += written;
        }
    }
    ::close(fd);
}

// Runs inside the signal handler: system calls and stack buffers only.
bool writeDump(int signal, const void *address)
{
    if (s_state.filePath[0] == '\0')
        return false;
    const int fd = ::open(s_state.filePath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    CrashSafe::FileWriter out { fd };
    char text[AddressTextSize];
    formatAddress(reinterpret_cast<uintptr_t>(address), text);
    CrashSafe::printf(&out, "%s 1\nversion: %s\nsignal: %d\naddress: %s\nthread: %d\nbacktrace:\n",
        MiniDumpWriter::Magic, s_state.version, signal, text, int(syscall(SYS_gettid)));

    if (s_backtrace) {
        void *frames[MaxFrames];
        const int count = s_backtrace(frames, MaxFrames);
        for (int i = 0; i < count; ++i) {
            formatAddress(reinterpret_cast<uintptr_t>(frames[i]), text);
            CrashSafe::printf(&out, "%s\n", text);
        }
    }

    // The memory map turns the addresses above into modules and offsets.
    CrashSafe::printf(&out, "maps:\n");
    copyFile("/proc/self/maps", out);
    return ::close(fd) == 0;
}

void restorePreviousHandlers()
{
    for (int i = 0; i < SignalCount; ++i)
        sigaction(FatalSignals[i], &s_state.previous[i], nullptr);
}

void handleSignal(int signal, siginfo_t *info, void *)
{
    bool expected = false;
    if (s_handling.compare_exchange_strong(expected, true)) {
        const bool fault
            = signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
        const bool written = writeDump(signal, fault && info ? info->si_addr : nullptr);
        if (s_state.callback)
            s_state.callback(s_state.directory, s_state.dumpId, s_state.context, written);
    } else {
        // Another thread writes its dump and then ends the process; give it time to finish.
        const timespec pause { 0, 100 * 1000 * 1000 };
        for (int i = 0; i < 100; ++i)
            nanosleep(&pause, nullptr);
    }
    restorePreviousHandlers();
    // A fault happens again on return and reaches the restored handler; a signal that was sent
    // has to be sent again.
    if (!info || info->si_code <= 0 || signal == SIGABRT)
        syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), signal);
}
} // namespace

MiniDumpWriter::MiniDumpWriter(const QString &directory, Callback callback, void *context)
{
    const bool alreadyInstalled = s_installed.exchange(true);
    LOG_ASSERT(!alreadyInstalled, return );

    QByteArray version = QCoreApplication::applicationVersion().toLatin1();
    if (version.isEmpty())
        version = QUILLERY_VERSION;
    copyText(s_state.version, sizeof(s_state.version), version);
    if (!copyText(s_state.directory, sizeof(s_state.directory), QFile::encodeName(directory)))
        LOG_STANDARD << "dump directory name too long:" << directory;
    s_state.callback = callback;
    s_state.context = context;
    prepareNextDump();
    loadBacktrace();

    // A stack of its own lets the handler run after a stack overflow of this thread.
    stack_t current {};
    s_state.ownStack = false;
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        m_signalStack = std::make_unique<char[]>(SignalStackSize);
        stack_t stack {};
        stack.ss_sp = m_signalStack.get();
        stack.ss_size = SignalStackSize;
        s_state.ownStack = sigaltstack(&stack, &s_state.previousStack) == 0;
    }

    struct sigaction action
    {
    };
    action.sa_sigaction = handleSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : FatalSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < SignalCount; ++i)
        sigaction(FatalSignals[i], &action, &s_state.previous[i]);
    m_installed = true;
}

MiniDumpWriter::~MiniDumpWriter()
{
    if (!m_installed)
        return;
    restorePreviousHandlers();
    if (s_state.ownStack)
        sigaltstack(&s_state.previousStack, nullptr);
    s_state.callback = nullptr;
    s_installed = false;
}

bool MiniDumpWriter::writeMinidump()
{
    if (!m_installed)
        return false;
    const bool written = writeDump(0, nullptr);
    if (s_state.callback)
        s_state.callback(s_state.directory, s_state.dumpId, s_state.context, written);
    prepareNextDump();
    return written;
}
