// Renders the program's SVG icon drawings to the PNG files its resources hold.
//
//   renderIcons LIST     LIST's lines: "drawing.svg size output.png" (paths from the current
//                        folder; "#" starts a comment). Exits with 1 when a drawing fails.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: renderIcons LIST\n");
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QTextStream in(&list);
    int failures = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        const int size = fields.value(1).toInt();
        QSvgRenderer drawing(fields.value(0));
        if (fields.size() != 3 || size <= 0 || !drawing.isValid()) {
            std::fprintf(stderr, "cannot draw: %s\n", qPrintable(line));
            ++failures;
            continue;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        QDir().mkpath(QFileInfo(fields[2]).path());
        // No time or software text in the file, so that the same drawing gives the same bytes.
        if (!image.convertToFormat(QImage::Format_ARGB32).save(fields[2], "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(fields[2]));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
