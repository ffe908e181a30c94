#pragma once

#include <QString>

#include <memory>

// Writes a dump file ("<directory>/<id>.dmp") when the process receives a fatal signal, or on
// request: the signal, the faulting address, the crashing thread, the program version, a
// backtrace and the memory map. The id of the next dump is made in advance, so that the signal
// handler allocates nothing. After a crash the previous handlers are restored and the signal
// is delivered again, so the process still ends by it. One writer per process.
class MiniDumpWriter final
{
public:
    // Called after every attempt, possibly inside the signal handler.
    using Callback
        = bool (*)(const char *dumpPath, const char *dumpId, void *context, bool succeeded);

    MiniDumpWriter(const QString &directory, Callback callback, void *context);
    ~MiniDumpWriter();
    MiniDumpWriter(const MiniDumpWriter &) = delete;
    MiniDumpWriter &operator=(const MiniDumpWriter &) = delete;

    bool isInstalled() const { return m_installed; }
    // A dump of the calling thread now; false when the file could not be written.
    [[nodiscard]] bool writeMinidump();

    // The first bytes of every dump file.
    static constexpr char Magic[] = "QDMP";

private:
    bool m_installed = false;
    std::unique_ptr<char[]> m_signalStack;
};
