#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class ImportJob;
class RisTextStream;

// Whether the text equals one of the C strings of a list ended by a null entry.
bool stringListContains(const char **list, const QString &text);

// Reads tagged records ("TY  - JOUR" ... "ER  - ") from a RisTextStream, one record a call.
// A line opens a field only when it reads as tag, blanks and a dash; every other line continues
// the field before it, so wrapped text that starts with a two-letter word stays in its field.
// Warnings go to the job (may be null). Keeps no state between records.
class RisFileParser
{
    Q_DECLARE_TR_FUNCTIONS(RisFileParser)
public:
    enum NewLinesPolicy {
        StopAtEmptyLine = 0,
        KeepEmptyLines = 1,
    };

    // One record: its fields in file order; a tag may hold several values.
    class Entry
    {
    public:
        struct FieldValue
        {
            QString value;
            int tagIndex = 0;
        };

        void insert(const QString &tag, const QString &value);
        bool isEmpty() const { return m_fields.isEmpty(); }
        int size() const { return int(m_fields.size()); }
        // The earliest value of the tag (or of any tag of the list); empty when there is none.
        QString firstValue(const QString &tag) const;
        QString firstValue(const QStringList &tags) const;
        // Every value of the tag (or of any tag of the list) in file order.
        QStringList fieldValues(const QString &tag) const;
        QStringList fieldValues(const QStringList &tags) const;
        // Every (tag, value) in file order.
        QList<QPair<QString, QString>> fields() const;

        // The folder that relative file names of the record are taken from; empty when the
        // record's files must not be followed.
        QString rootDir() const { return m_rootDir; }
        void setRootDir(const QString &rootDir) { m_rootDir = rootDir; }

        static bool tagIndexLessThan(const FieldValue &a, const FieldValue &b)
        {
            return a.tagIndex < b.tagIndex;
        }
        template <typename Container> static QStringList toStringList(const Container &values)
        {
            QStringList texts;
            texts.reserve(values.size());
            for (const FieldValue &value : values)
                texts.append(value.value);
            return texts;
        }

    private:
        QMultiHash<QString, FieldValue> m_fields;
        QString m_rootDir;
    };

    static const char *RIS_TAG_NAMES[];

    explicit RisFileParser(ImportJob *job);
    virtual ~RisFileParser();

    virtual Entry parseEntry(RisTextStream *stream) const;
    virtual bool isValidTagName(const QString &tag) const;

    // (tag, value); both empty when the line read opens no field.
    QPair<QString, QString> parseField(RisTextStream *stream, NewLinesPolicy policy) const;
    // The upper-cased first two characters when the line carries a tag; empty otherwise.
    QString parseTag(const QString &line) const;
    // Whether the line opens a field: a valid tag, blanks, then a dash.
    bool isFieldLine(const QString &line) const;
    // "ER" alone (blanks after it allowed) closes a record like a full "ER  - " line.
    static bool isEndOfRecordLine(const QString &line);
    // Whether a line met while reading continuation text ends the field instead.
    virtual bool endsField(const QString &line) const;
    // Whether the line, after the blanks it starts with, would end the field: a note's or an
    // abstract's line of that kind is written behind one blank, which reading takes off.
    bool readsAsFieldAfterBlanks(const QString &line) const;

protected:
    void addWarning(const QString &text) const;

    ImportJob *m_job;
    // The tags not recognised that were told of.
    mutable QSet<QString> m_unknownTags;
};
