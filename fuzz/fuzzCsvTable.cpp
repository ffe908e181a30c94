// Reads any bytes as delimited text, as the journal and abbreviation lists are read (first byte:
// bit 0 a tab as separator, else a comma; the rest UTF-8), writes the records read as the lists
// are saved and reads that text again: the records read back must be the ones read, and every
// record must hold a field.

#include <shared/CsvReader.h>
#include <shared/CsvWriter.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QByteArray shown(const QList<QStringList> &records)
{
    QByteArray result;
    for (const QStringList &record : records) {
        result += '{';
        for (const QString &field : record) {
            result += '[';
            for (const QChar c : field) {
                if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
                    result += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
                else
                    result += char(c.unicode());
            }
            result += ']';
        }
        result += '}';
    }
    return result;
}

QList<QStringList> readRecords(const QString &text, QChar separator)
{
    QList<QStringList> records;
    CsvReader reader(text);
    reader.setFieldSeparator(separator);
    int lines = 0;
    while (reader.readLine()) {
        if (reader.fieldCount() < 1 || reader.lineNumber() <= lines) {
            std::fprintf(stderr, "a record without a field or a line number\n");
            std::abort();
        }
        lines = reader.lineNumber();
        records.append(reader.fields().mid(0, reader.fieldCount()));
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QChar separator = (data[0] & 1) ? u'\t' : u',';
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QList<QStringList> records = readRecords(text, separator);

    CsvWriter writer;
    writer.setSeparator(separator);
    for (const QStringList &record : records) {
        writer.addFields(record);
        writer.addRow();
    }
    const QList<QStringList> reread = readRecords(writer.output(), separator);
    if (reread != records) {
        std::fprintf(stderr, "the records written do not read back\n  read   %s\n  reread %s\n",
            shown(records).constData(), shown(reread).constData());
        std::abort();
    }
    return 0;
}
