#pragma once

#include <QMetaType>
#include <QObject>
#include <QVariant>
#include <QVector>

class QDebug;

// One usage event: what the user did, when, and typed attributes. The key names of Type and
// Attribute are the texts under which events are stored and sent: never rename or reorder them.
class Event
{
    Q_GADGET
public:
    enum Type {
        NoTypeSet = 0,
        StartApplication = 1,
        OpenPdfInInternalViewer = 2,
        OpenFileInExternalViewer = 3,
        OpenContainingFolder = 4,
        SwitchToPdfInternalViewer = 5,
        SwitchToMainWindowTab = 6,
        ToolBarAction = 7,
        CloseApplication = 8,
        ClosePdfInternalViewer = 9,
        QuilleryFocusOut = 10,
        QuilleryFocusIn = 11,
        FullScreenIn = 12,
        FullScreenOut = 13,
        ChangeTabToDetails = 14,
        ChangeTabToNotes = 15,
        ChangeTabToContents = 16,
        ChangeTabToEnrichments = 17,
        ViewCatalog = 18,
        SendDocumentsToTextProcessor = 19,
        CopyCitations = 20,
        RefreshDocumentsTextProcessor = 21,
        StartApplicationSettingsView = 22,
        SettingsViewChanged = 23,
        SettingsStyleChanged = 24,
        SelectLibrary = 25,
        SelectGroup = 26,
        CitationEditorOk = 27,
        CitationEditorCancel = 28,
        CitationEditorBringQuillery = 29,
        DocumentModified = 30,
        PdfPageChanged = 31,
        ExportAnnotatedPDF = 32,
        PrintAnnotatedPDF = 33,
        QuilleryLinkClick = 34,
        QuickstartImport = 35,
        Import = 36,
        DocumentsMerge = 37,
        DocumentsUndoMerge = 38,
        DocumentNotADuplicate = 39,
        SpeechBubblesScenarioStatus = 40,
        RecommendedDocumentAccept = 41,
        InactivityPeriod = 42,
        SuggestedPdfImport = 43,
        OnBoardingProgress = 44,
        OnBoardingError = 45,
        OnBoardingSetups = 46,
        CatalogSearchExecuted = 47,
        CatalogSearchResultsExamined = 48,
        CatalogSearchMoreResults = 49,
        CatalogSearchAddedDocument = 50,
        ViewerEntitySearch = 51,
        ViewerEntityView = 52,
        ViewerEntityLinkClicked = 53,
        MyPublicationsDialogResponse = 54,
        WidgetViewed = 55,
        PublicationAbbreviationsListCreated = 56,
        PublicationAbbreviationsListDeleted = 57,
        PublicationAbbreviationChanged = 58,
        PublicationAbbreviationsOptions = 59,
        SettingChanged = 60,
        RelatedDocsExecuted = 61,
        RelatedDocsResultsExamined = 62,
        RelatedDocsAdded = 63,
        ConnectivityChecked = 64,
        TableOfContentsItemOpened = 65,
        TableOfContentsItemSelected = 66,
        TableOfContentsViewed = 67,
        TableOfContentsErrorReport = 68,
        EnrichmentItemSelected = 69,
        EnrichmentItemOpened = 70,
        EnrichmentTableDataCopied = 71,
        EnrichmentsViewed = 72,
        EnrichmentErrorReport = 73,
    };
    Q_ENUM(Type)

    enum Attribute {
        UnknownAttribute = 0,
        Duration = 1,
        DocumentId = 2,
        FileHash = 3,
        Action = 4,
        TextProcessor = 5,
        StyleId = 6,
        DocumentsCount = 7,
        SelectedView = 8,
        Name = 9,
        ScreenResolution = 10,
        Original = 11,
        Modified = 12,
        Field = 13,
        ChangeReason = 14,
        Page = 15,
        GroupRemoteId = 16,
        Url = 17,
        TrackingCode = 18,
        Importer = 19,
        SourcesIds = 20,
        FieldSource = 21,
        Referrer = 22,
        ManualMerge = 23,
        Id = 24,
        Status = 25,
        Progress = 26,
        WindowSize = 27,
        InactivityPeriodSeconds = 28,
        DocumentsAddedCount = 29,
        DocumentsIgnoredCount = 30,
        DontAskAgainChecked = 31,
        ErrorType = 32,
        ErrorMessage = 33,
        ListSelectionsHistory = 34,
        SearchQuery = 35,
        Count = 36,
        Folder = 37,
        Rank = 38,
        Index = 39,
        Indexes = 40,
        Method = 41,
        AbbreviationList = 42,
        PublicationName = 43,
        PublicationAbbreviationsCurrentList = 44,
        PublicationAbbreviationsUseInBibtex = 45,
        PublicationAbbreviationsIncludePeriods = 46,
        SettingKey = 47,
        SettingValue = 48,
        InputCount = 49,
        Online = 50,
        ItemType = 51,
        DataSource = 52,
        UserComment = 53,
    };
    Q_ENUM(Attribute)

    struct AttributeValue
    {
        Attribute attribute = UnknownAttribute;
        QVariant value;

        bool operator==(const AttributeValue &other) const
        {
            return attribute == other.attribute && value == other.value;
        }
        bool operator!=(const AttributeValue &other) const { return !(*this == other); }
    };

    // Longer string values are cut to this many characters.
    static constexpr int MaxStringLength = 16384;

    // Stamped with the current time, not sent, not numbered yet.
    Event();
    explicit Event(Type type);

    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    // Seconds since 1970 UTC.
    qint64 timestamp() const { return m_timestamp; }
    void setTimestamp(qint64 timestamp) { m_timestamp = timestamp; }
    int sequenceNumber() const { return m_sequenceNumber; }
    void setSequenceNumber(int number) { m_sequenceNumber = number; }
    bool sent() const { return m_sent; }
    void setSent(bool sent) { m_sent = sent; }
    QVector<AttributeValue> attributes() const { return m_attributes; }
    // Replaces the value of an attribute already present, keeping its place.
    void addAttribute(Attribute attribute, const QVariant &value);

    // By sequence number.
    bool operator<(const Event &other) const { return m_sequenceNumber < other.m_sequenceNumber; }

    // The stored and sent names; empty for a value outside the enumeration.
    static QString typeName(Type type);
    static QString attributeName(Attribute attribute);
    // Read back from a stored name; false when the name is unknown.
    static bool typeFromName(const QString &name, Type *type);
    static bool attributeFromName(const QString &name, Attribute *attribute);

    static void registerMetaType();

private:
    Type m_type = NoTypeSet;
    QVector<AttributeValue> m_attributes;
    qint64 m_timestamp = 0;
    bool m_sent = false;
    int m_sequenceNumber = 0;
};

QDebug operator<<(QDebug debug, const Event &event);

Q_DECLARE_METATYPE(Event)
