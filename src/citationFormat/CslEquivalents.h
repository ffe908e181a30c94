#pragma once

#include <data/records/Document.h>
#include <data/records/TwoWayHash.h>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// How our document types, simple fields and citation locators correspond to the item types,
// variables and locator terms of CSL, the citation style language. Static only; the tables are
// filled on first use and kept for the life of the process. GUI thread (or before the event
// loop starts).
class CslEquivalents
{
    Q_GADGET
public:
    enum LocatorType {
        NoLocator = 0,
        PageLocator = 1,
        BookLocator = 2,
        ChapterLocator = 3,
        ColumnLocator = 4,
        FigureLocator = 5,
        FolioLocator = 6,
        IssueLocator = 7,
        LineLocator = 8,
        NoteLocator = 9,
        OpusLocator = 10,
        ParagraphLocator = 11,
        PartLocator = 12,
        SectionLocator = 13,
        SubVerboLocator = 14,
        VerseLocator = 15,
        VolumeLocator = 16,
    };
    Q_ENUM(LocatorType)

    CslEquivalents() = delete;

    // A type without a row becomes "article", as Generic does.
    static QString quilleryToCslType(Document::Type type);
    // "article" is Generic and "report" is Report; a name in no row is Generic.
    static Document::Type cslToQuilleryType(const QString &name);
    // Empty for a field that is not copied one to one.
    static QString quilleryToCslField(Document::Field field);
    // AddedFieldShort for a variable that is not copied one to one (names are case-sensitive).
    static Document::Field documentField(const QString &variable);
    static QStringList simpleFields();

    // Empty for NoLocator and values without a term. SubVerboLocator is written "sub verbo",
    // the term CSL processors know.
    static QString quilleryToCslLocator(LocatorType type);
    // "subverbo", "sub verbo" and "sub-verbo" are all SubVerboLocator; unknown terms NoLocator.
    static LocatorType cslToQuilleryLocator(const QString &term);
    static QString quilleryToCslPmid(quint64 pmid);
    // 0 for an empty text or one that is not an unsigned decimal number.
    static quint64 cslToQuilleryPmid(const QString &text);

    // The type and field equivalences for people reading "--show-csl-mappings", ended by the
    // program's version and the given build.
    static QString equivalencesInfo(const QString &buildVersion = QString());

    static void initTypes();
    static void initFields();
    static void initLocatorTypes();

private:
    static QHash<int, QString> m_typesQuilleryToCsl;
    static TwoWayHash<Document::Field, QString> m_simpleFields;
    static TwoWayHash<LocatorType, QString> m_locatorTypeToCsl;
};
