// Reads any bytes as a link handed to the main window's link chain: the first byte says whether
// it came from outside the program (a command-line argument, another program, a web page: the
// chain's handleLink) or was followed inside the window (handle), and whether the window
// agrees to what it is asked; the rest is the link's text, in which "@" stands for a folder
// holding a PDF file, a BibTeX file, a folder, a named pipe and links to them. The window and
// its controller are stand-ins that record what they are asked.
//
// Fails when an import from outside happens without the window's agreement to those very
// addresses, a style is used that was not agreed to or is no web address, a file is opened in
// a viewer tab that is no PDF file, a notice holds markup, or a link ends other than once
// handled, refused or ignored (the queue is off).

#include <data/records/DocumentFile.h>
#include <ui/mainwindow/MainWindowControllerLinks.h>
#include <ui/mainwindow/MainWindowLinkHandler.h>
#include <ui/mainwindow/MainWindowLinks.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s\n  %s\n", what, qPrintable(detail));
    std::abort();
}

class StandIn final : public MainWindowLinks, public MainWindowControllerLinks
{
public:
    bool outside = false;
    bool agree = false;
    QList<QUrl> agreedImports;
    QList<QUrl> agreedStyles;
    int imports = 0;

    void importUrls(const QList<QUrl> &urls, const QString &, bool) override
    {
        ++imports;
        if (outside && urls != agreedImports)
            fail("an import from outside that the window did not agree to",
                urls.value(0).toString());
    }
    void openViewerTab(const DocumentFile &file, const Document::Pointer &) override
    {
        const QFileInfo info(file.localFile().toLocalFile());
        if (!info.isFile() || info.suffix() != u"pdf"_s)
            fail("a viewer tab for what is no PDF file", file.localFile().toString());
    }
    void showJoinQuilleryForm(const QString &) override { }
    void openWebImporterWebPageMenu() override { }
    void showImportFileDialog(const QString &, const QString &) override { }
    void showPreferencesDialog(PreferencesDialog::Tab) override { }
    void signInAndRestart() override { }
    void raiseWindow() override { }
    bool confirmImportFromOutside(const QList<QUrl> &urls) override
    {
        if (agree)
            agreedImports = urls;
        return agree;
    }
    bool confirmStyleInstall(const QUrl &styleUrl) override
    {
        if (styleUrl.scheme() != u"https"_s && styleUrl.scheme() != u"http"_s)
            fail("a style install asked for what is no web address", styleUrl.toString());
        if (agree)
            agreedStyles.append(styleUrl);
        return agree;
    }
    void showLinkNotice(const QString &text) override
    {
        if (text.contains(u'<') || text.contains(u'>'))
            fail("a notice holding markup", text);
    }

    bool selectFilterBySlug(const QString &) override { return true; }
    void selectDocumentById(const QString &id, const QString &, const QString &) override
    {
        if (id.isEmpty())
            fail("a document selected without an id", id);
    }
    void selectGroupById(quint64, const QString &) override { }
    void selectFolderById(const QString &id) override
    {
        if (id.isEmpty())
            fail("a folder selected without an id", id);
    }
    void useStyleId(const QString &styleId) override
    {
        if (!agreedStyles.contains(QUrl(styleId)))
            fail("a style used that was not agreed to", styleId);
    }
};

// The folder "@" stands for, made once.
QString fixture()
{
    static const QString folder = [] {
        const QString path = QDir::temp().filePath(u"quillery-fuzz-fuzzLinks/f"_s);
        QDir().mkpath(path + u"/sub"_s);
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(path + u'/' + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                fail("cannot write the fixture", file.fileName());
        };
        write(u"a.pdf"_s,
            "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
        write(u"b.bib"_s, "@article{a, title = {T}}\n");
        write(u"sub/c.ris"_s, "TY  - JOUR\nTI  - T\nER  - \n");
        const QByteArray pipe = QFile::encodeName(path + u"/p.bib"_s);
        ::mkfifo(pipe.constData(), 0600);
        QFile::link(path + u"/p.bib"_s, path + u"/l.pdf"_s);
        QFile::link(path + u"/sub"_s, path + u"/d.pdf"_s);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzzLinks";
    static char *argv[] = { name, nullptr };
    [[maybe_unused]] static const QCoreApplication *app = [] {
        QStandardPaths::setTestModeEnabled(true);
        return new QCoreApplication(argc, argv);
    }();
    if (size < 1)
        return 0;

    StandIn window;
    window.outside = data[0] & 1;
    window.agree = data[0] & 2;
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    text.replace(u'@', fixture());

    MainWindowLinkHandler chain(&window, nullptr);
    chain.setMainWindowController(&window);
    chain.setUseQueue(false);
    if (window.outside) {
        chain.handleLink(text);
    } else {
        const int result = chain.handle(QUrl(text));
        if (result != GenericLinkHandler::Handled && result != GenericLinkHandler::Ignored
            && result != GenericLinkHandler::Invalid)
            fail("a link that ends neither handled, refused nor ignored", text);
    }
    if (!chain.queuedUrls().isEmpty())
        fail("a link left waiting with the queue off", text);
    if (window.imports > 1)
        fail("one link imported more than once", text);
    return 0;
}
