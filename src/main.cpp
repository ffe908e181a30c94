#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // --version is answered before a display is needed.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0 || qstrcmp(argv[i], "-v") == 0) {
            std::fputs("Quillery " QUILLERY_VERSION "\n", stdout);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"Quillery"_s);
    QApplication::setApplicationName(u"Quillery"_s);
    QApplication::setApplicationVersion(QStringLiteral(QUILLERY_VERSION));

    QMainWindow window;
    window.setObjectName(u"mainWindow"_s);
    window.setWindowTitle(u"Quillery"_s);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
