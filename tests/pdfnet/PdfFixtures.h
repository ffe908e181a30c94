#pragma once

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// PDF files the tests make from the TeX sources in data/, and the system's own tools to check
// the backend against.
namespace PdfFixtures {

// Runs a program with an argument list; false when it failed.
inline bool run(const QString &program, const QStringList &arguments,
    const QString &workingDirectory = QString(), QString *output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

inline bool hasTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The PDF made from data/<baseName>.tex in directory; empty when pdfTeX failed.
inline QString makePdf(const QString &texPath, const QString &directory)
{
    const QString baseName = QFileInfo(texPath).completeBaseName();
    if (!run(QStringLiteral("pdftex"),
            { QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"),
                texPath },
            directory))
        return QString();
    const QString pdf = QDir(directory).filePath(baseName + QStringLiteral(".pdf"));
    return QFileInfo::exists(pdf) ? pdf : QString();
}

// An encrypted copy: qpdf --encrypt user owner bits [options] -- in out.
inline QString encrypt(const QString &source, const QString &target, const QString &userPassword,
    const QString &bits, const QStringList &options = {})
{
    QStringList arguments { QStringLiteral("--encrypt"), userPassword,
        QStringLiteral("owner-secret"), bits };
    arguments << options << QStringLiteral("--") << source << target;
    return run(QStringLiteral("qpdf"), arguments) ? target : QString();
}

inline QString biblatexManual()
{
    const QString path = QStringLiteral("/usr/share/doc/texlive-doc/latex/biblatex/biblatex.pdf");
    return QFileInfo::exists(path) ? path : QString();
}

// Real manuals Debian ships, with the packages that bring them (all in tools/setup-debian.sh):
// a Latin one made by pdfTeX, one by LuaTeX, and a Chinese one made by XeTeX with CID fonts.
struct Manual
{
    const char *name;
    QString path;
    QString package;
};

inline QList<Manual> debianManuals()
{
    const QString docs = QStringLiteral("/usr/share/doc/texlive-doc/");
    return {
        { "biblatex", docs + QStringLiteral("latex/biblatex/biblatex.pdf"),
            QStringLiteral("texlive-bibtex-extra") },
        { "luatex", docs + QStringLiteral("luatex/base/luatex.pdf"),
            QStringLiteral("texlive-base") },
        { "CJK: xeCJK", docs + QStringLiteral("xelatex/xecjk/xeCJK.pdf"),
            QStringLiteral("texlive-lang-cjk") },
    };
}

} // namespace PdfFixtures
