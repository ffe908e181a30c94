#include "OrganizerForm.h"

#include "OrganizerDragWidget.h"
#include "OrganizerDropFrame.h"
#include "OrganizerRemoveFrame.h"

#include <organizer/Organizer.h>
#include <organizer/OrganizerJob.h>

#include <ui/details/ComboBoxNoWheel.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString startOfField = u"_SF_"_s;
const QString endOfField = u"_EF_"_s;

QString defaultFilePattern()
{
    return u"%a - %y - %t"_s;
}

QString defaultFolderPattern()
{
    return u"%a/%p"_s;
}

} // namespace

struct OrganizerForm::Form
{
    QLabel *unusedLabel = nullptr;
    OrganizerRemoveFrame *removeFrame = nullptr;
    OrganizerDragWidget *author = nullptr;
    OrganizerDragWidget *year = nullptr;
    OrganizerDragWidget *title = nullptr;
    OrganizerDragWidget *journal = nullptr;
    QLabel *hint = nullptr;
    ComboBoxNoWheel *separatorComboBox = nullptr;
    QLabel *pathLabel = nullptr;
    OrganizerDropFrame *addFrame = nullptr;
    QLabel *exampleTitle = nullptr;
    QLabel *exampleLabel = nullptr;

    void setupUi(QWidget *form)
    {
        form->setObjectName(u"OrganizerFormClass"_s);
        form->setWindowTitle(u"Form"_s);
        auto *layout = new QVBoxLayout(form); // owned by form
        layout->setObjectName(u"verticalLayout"_s);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *grid = new QGridLayout; // owned by layout
        grid->setObjectName(u"gridLayout"_s);
        layout->addLayout(grid);

        unusedLabel = new QLabel(form); // owned by form
        unusedLabel->setObjectName(u"label_3"_s);
        grid->addWidget(unusedLabel, 0, 0);
        removeFrame = new OrganizerRemoveFrame(form); // owned by form
        removeFrame->setObjectName(u"removeFrame"_s);
        removeFrame->setFrameShape(QFrame::StyledPanel);
        removeFrame->setFrameShadow(QFrame::Sunken);
        auto *removeGrid = new QGridLayout(removeFrame); // owned by removeFrame
        removeGrid->setContentsMargins(2, 2, 2, 2);
        const struct
        {
            OrganizerDragWidget **widget;
            const char *objectName;
            int column;
        } bubbles[] = {
            { &author, "dragWidgetAuthor", 0 },
            { &year, "dragWidgetYear", 2 },
            { &title, "dragWidgetTitle", 3 },
            { &journal, "dragWidgetJournal", 4 },
        };
        for (const auto &bubble : bubbles) {
            *bubble.widget = new OrganizerDragWidget(removeFrame); // owned by removeFrame
            (*bubble.widget)->setObjectName(QString::fromLatin1(bubble.objectName));
            (*bubble.widget)->setReusable(false);
            removeGrid->addWidget(*bubble.widget, 0, bubble.column);
        }
        removeGrid->addItem(
            new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5);
        grid->addWidget(removeFrame, 0, 1);

        auto *hintRow = new QHBoxLayout; // owned by grid
        hint = new QLabel(form); // owned by form
        hint->setObjectName(u"label"_s);
        hintRow->addWidget(hint);
        hintRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        separatorComboBox = new ComboBoxNoWheel(form); // owned by form
        separatorComboBox->setObjectName(u"separatorComboBox"_s);
        hintRow->addWidget(separatorComboBox);
        grid->addLayout(hintRow, 1, 1);

        pathLabel = new QLabel(form); // owned by form
        pathLabel->setObjectName(u"pathLabel"_s);
        grid->addWidget(pathLabel, 2, 0);
        addFrame = new OrganizerDropFrame(form); // owned by form
        addFrame->setObjectName(u"addFrame"_s);
        addFrame->setFrameShape(QFrame::StyledPanel);
        addFrame->setFrameShadow(QFrame::Sunken);
        addFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        addFrame->setMinimumHeight(36);
        grid->addWidget(addFrame, 2, 1);

        exampleTitle = new QLabel(form); // owned by form
        exampleTitle->setObjectName(u"exampleTitle"_s);
        exampleTitle->setWordWrap(true);
        grid->addWidget(exampleTitle, 3, 0);
        exampleLabel = new QLabel(form); // owned by form
        exampleLabel->setObjectName(u"exampleLabel"_s);
        // A paper's long title makes a long name: it goes over lines rather than widening the
        // dialog past the screen, out of reach of its buttons.
        exampleLabel->setWordWrap(true);
        grid->addWidget(exampleLabel, 3, 1);

        retranslateUi();
    }

    void retranslateUi()
    {
        const auto tr = [](const char *text) {
            return QCoreApplication::translate("OrganizerFormClass", text);
        };
        unusedLabel->setText(tr("Unused fields:"));
        author->setText(tr("Author"));
        author->setOrganizerString(tr("%a"));
        year->setText(tr("Year"));
        year->setOrganizerString(tr("%y"));
        title->setText(tr("Title"));
        title->setOrganizerString(tr("%t"));
        journal->setText(tr("Journal"));
        journal->setOrganizerString(tr("%p"));
        hint->setText(tr("Drag bubbles <b>down to add</b> or <b>up to remove</b>."));
        pathLabel->setText(tr("<PLACEHOLDER>"));
        exampleTitle->setText(tr("Example:"));
        exampleLabel->setText(tr("TextLabel"));
    }
};

OrganizerForm::OrganizerForm(QWidget *parent, const QList<Document::Pointer> &documents)
    : QWidget(parent)
    , m_ui(std::make_unique<Form>())
    , m_documents(documents)
{
    m_ui->setupUi(this);
    m_ui->pathLabel->setTextFormat(Qt::PlainText);
    const struct
    {
        QString text;
        QString separator;
    } separators[] = {
        { tr("Hyphen-separated"), u" - "_s },
        { tr("Underscore-separated"), u"_"_s },
        { tr("Comma-separated"), u", "_s },
        { tr("Period-separated"), u". "_s },
    };
    for (const auto &item : separators)
        m_ui->separatorComboBox->addItem(QIcon(), item.text, item.separator);

    connect(m_ui->removeFrame, &OrganizerRemoveFrame::widgetRemoved, m_ui->addFrame,
        &OrganizerDropFrame::widgetRemoved);
    connect(
        m_ui->addFrame, &OrganizerDropFrame::schemeChanged, this, &OrganizerForm::updateExample);
    connect(m_ui->separatorComboBox, &QComboBox::currentIndexChanged, this,
        &OrganizerForm::updateExample);
    connect(m_ui->separatorComboBox, &QComboBox::currentIndexChanged, this,
        &OrganizerForm::emitSeparatorChanged);
    connect(
        this, &OrganizerForm::separatorChanged, m_ui->addFrame, &OrganizerDropFrame::setSeparators);
}

OrganizerForm::~OrganizerForm() = default;

OrganizerDropFrame *OrganizerForm::dropFrame() const
{
    return m_ui->addFrame;
}

OrganizerRemoveFrame *OrganizerForm::removeFrame() const
{
    return m_ui->removeFrame;
}

QComboBox *OrganizerForm::separatorComboBox() const
{
    return m_ui->separatorComboBox;
}

QLabel *OrganizerForm::exampleLabel() const
{
    return m_ui->exampleLabel;
}

void OrganizerForm::setOrganizer(Organizer *organizer)
{
    m_organizer = organizer;
}

void OrganizerForm::setFormType(FormType type)
{
    if (type == m_formType)
        return;
    m_formType = type;
    if (type == OrganizeFolderFormat) {
        m_ui->pathLabel->setText(tr("Folder path:"));
        m_ui->separatorComboBox->hide();
        Q_EMIT separatorChanged(u"/"_s);
    } else {
        m_ui->pathLabel->setText(tr("File name:"));
        m_ui->separatorComboBox->show();
        Q_EMIT separatorChanged(currentSeparator());
    }
}

void OrganizerForm::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents = documents;
    updateExample();
}

QString OrganizerForm::currentSeparator() const
{
    return m_ui->separatorComboBox->currentData().toString();
}

void OrganizerForm::emitSeparatorChanged(int newIndex)
{
    Q_EMIT separatorChanged(m_ui->separatorComboBox->itemData(newIndex).toString());
}

QString OrganizerForm::scheme() const
{
    QString scheme = m_ui->addFrame->renameScheme();
    scheme.replace(u'%', u" %"_s);
    scheme = scheme.simplified();
    scheme.replace(u' ', m_formType == OrganizeFolderFormat ? u"/"_s : currentSeparator());
    return scheme.simplified();
}

QString OrganizerForm::schemeExample() const
{
    const QString separator = m_formType == OrganizeFolderFormat ? u"/"_s : currentSeparator();
    QString example
        = startOfField + scheme().split(separator).join(endOfField + separator + startOfField);
    QString extension = u".pdf"_s;
    if (m_documents.isEmpty() || !m_documents.constFirst()) {
        example.replace(u"%a"_s, tr("Author"));
        example.replace(u"%t"_s, tr("Title"));
        example.replace(u"%y"_s, tr("Year"));
        example.replace(u"%p"_s, tr("Journal"));
    } else {
        const Document::Pointer &document = m_documents.constFirst();
        if (m_formType == OrganizeFolderFormat) {
            example = Organizer::parseFolderName(document, example);
        } else {
            example = Organizer::parseFileName(document, example);
            const QList<DocumentFile> files = document->files();
            // As the organiser names the file: a file without suffix is given none.
            if (!files.isEmpty()) {
                const QString suffix = QFileInfo(files.constFirst().localFile().path()).suffix();
                extension = suffix.isEmpty() ? QString() : u'.' + suffix;
            }
        }
    }
    example += endOfField;
    if (m_formType == OrganizeFolderFormat) {
        QString location = m_organizerLocation;
        if (!location.endsWith(QDir::separator()))
            location += QDir::separator();
        example = QDir::toNativeSeparators(location + example + u'/');
    } else {
        example += extension;
    }
    // Field texts and the folder may hold "&" or "<": the label shows them as they are.
    example = example.toHtmlEscaped();
    example.replace(startOfField, u"<b>"_s);
    example.replace(endOfField, u"</b>"_s);
    return example;
}

void OrganizerForm::updateExample()
{
    if (!scheme().contains(u'%')) {
        m_ui->exampleLabel->setTextFormat(Qt::PlainText);
        m_ui->exampleLabel->setText(tr("Drag some widgets to update the example"));
        Q_EMIT schemeIsValid(false);
    } else {
        m_ui->exampleLabel->setTextFormat(Qt::RichText);
        m_ui->exampleLabel->setText(schemeExample());
        Q_EMIT schemeIsValid(true);
    }
    m_changed = true;
    Q_EMIT formChanged();
}

void OrganizerForm::updateExampleOrganizerLocation(const QString &location)
{
    m_organizerLocation = QDir::toNativeSeparators(location);
    if (!m_organizerLocation.endsWith(QDir::separator()))
        m_organizerLocation += QDir::separator();
    updateExample();
}

void OrganizerForm::loadSettings()
{
    if (!m_organizer)
        return;
    const QString location = m_organizer->organizerLocation();
    m_organizerLocation = QDir::toNativeSeparators(
        location.isEmpty() ? Organizer::defaultOrganizerLocation() : location);

    QString pattern;
    switch (m_formType) {
    case RenameFileFormat:
        pattern = m_organizer->renameFileFormat();
        break;
    case OrganizeFileFormat:
        pattern = m_organizer->organizeFileFormat();
        break;
    case OrganizeFolderFormat:
        pattern = m_organizer->organizeFolderFormat();
        break;
    case NoFormType:
        break;
    }

    if (m_formType != OrganizeFolderFormat) {
        if (pattern.isEmpty())
            pattern = defaultFilePattern();
        // The separator standing before the last placeholder chooses the item, else the first.
        QStringList alternatives;
        for (int i = 0; i < m_ui->separatorComboBox->count(); ++i)
            alternatives.append(
                QRegularExpression::escape(m_ui->separatorComboBox->itemData(i).toString()));
        const QRegularExpression separatorBeforeLast(
            QRegularExpression::anchoredPattern(u".*(%1)%[aytpb]"_s.arg(alternatives.join(u'|'))));
        const QRegularExpressionMatch match = separatorBeforeLast.match(pattern);
        const int index
            = match.hasMatch() ? m_ui->separatorComboBox->findData(match.captured(1)) : -1;
        m_ui->separatorComboBox->setCurrentIndex(index > 0 ? index : 0);
    } else if (pattern.isEmpty()) {
        pattern = defaultFolderPattern();
    }

    const QHash<QString, OrganizerDragWidget *> bubbles = {
        { u"%a"_s, m_ui->author },
        { u"%y"_s, m_ui->year },
        { u"%t"_s, m_ui->title },
        { u"%p"_s, m_ui->journal },
    };
    const QList<OrganizerDragWidget *> inRow
        = m_ui->addFrame->findChildren<OrganizerDragWidget *>(Qt::FindDirectChildrenOnly);
    for (OrganizerDragWidget *widget : inRow)
        m_ui->addFrame->widgetRemoved(widget);
    const QStringList parts = pattern.split(u'%', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        OrganizerDragWidget *bubble = bubbles.value(u'%' + part.at(0));
        if (bubble)
            m_ui->addFrame->addDragWidget(bubble);
    }
    updateExample();
    m_changed = false;
}

void OrganizerForm::saveSettings()
{
    if (m_organizer) {
        switch (m_formType) {
        case RenameFileFormat:
            m_organizer->setRenameFileFormat(isEnabled() ? scheme() : QString());
            break;
        case OrganizeFileFormat:
            m_organizer->setRenameEnabled(isEnabled());
            m_organizer->setOrganizeFileFormat(scheme());
            break;
        case OrganizeFolderFormat:
            m_organizer->setSubFoldersEnabled(isEnabled());
            m_organizer->setOrganizeFolderFormat(scheme());
            break;
        case NoFormType:
            break;
        }
    }
    m_changed = false;
    Q_EMIT formChanged();
}

OrganizerJob *OrganizerForm::saveAndRunOrganizer(int operation)
{
    saveSettings();
    if (!m_organizer)
        return nullptr;
    return m_organizer->organizeDocumentFiles(
        QList<Document::Pointer>(m_documents), Organizer::OrganizeOperationType(operation));
}

OrganizerJob *OrganizerForm::renameFiles()
{
    return saveAndRunOrganizer(Organizer::RenameOperation);
}

OrganizerJob *OrganizerForm::copyFilesToOrganizer()
{
    return saveAndRunOrganizer(Organizer::OrganizeOperation);
}
