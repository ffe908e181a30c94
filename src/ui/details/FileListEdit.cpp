#include "FileListEdit.h"

#include "FileDisplay.h"

#include <organizer/Organizer.h>

#include <data/models/DocumentIconProvider.h>
#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <shared/SecureHash.h>
#include <shared/widgets/ClearButton.h>
#include <shared/widgets/MessageDialog.h>
#include <shared/widgets/UiUtilities.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FileListEdit::FileListEdit(QWidget *parent)
    : QWidget(parent)
{
}

void FileListEdit::setFileChooser(FileChooser chooser)
{
    m_fileChooser = std::move(chooser);
}

QString FileListEdit::fileFilter()
{
    return QStringList {
        tr("Documents (*.pdf *.doc *.docx *.htm *.html *.xls *.odt *.ods *.odp *.odg *.odf *.tex "
           "*.lyx *.latex *.ps)"),
        tr("PDF Documents (*.pdf)"),
        tr("Word Documents (*.doc *.docx)"),
        tr("Web Pages (*.htm *.html)"),
        tr("Excel Spreadsheets (*.xls)"),
        tr("Open Office Files (*.odt *.ods *.odp *.odg *.odf)"),
        tr("TeX Files (*.tex *.lyx *.latex)"),
        // "*.*" would hide files without an extension.
        tr("All Files (*)"),
    }
        .join(u'\n');
}

void FileListEdit::setFileList(const QList<DocumentFile> &files, const Document::Pointer &document)
{
    const bool readOnly = m_readOnly;
    UiUtilities::deleteLayoutAndContents(layout());
    m_openButtons.clear();
    m_displays.clear();
    m_removeButtons.clear();
    m_displayIndexes.clear();
    m_files = files;
    m_document = document;
    m_addFileDisplay = nullptr;

    auto *grid = new QGridLayout(); // owned by the vertical layout below
    grid->setSpacing(2);
    grid->setContentsMargins(4, 0, 0, 0);

    const DocumentIconProvider iconProvider;
    int row = 0;
    for (int i = 0; i < m_files.size(); ++i) {
        const DocumentFile &file = m_files.at(i);
        if (file.isUnlinked())
            continue;

        auto *openButton = new QToolButton(this);
        openButton->setObjectName(u"openFileButton"_s);
        openButton->setAutoRaise(true);
        openButton->setIcon(iconProvider.fileIcon(file));
        openButton->setIconSize(QSize(16, 16));
        openButton->setFixedSize(16, 16);
        openButton->setToolTip(tr("Open file"));
        openButton->setCursor(Qt::PointingHandCursor);
        grid->addWidget(openButton, row, 0, Qt::AlignCenter);
        connect(openButton, &QToolButton::clicked, this, [this, i] { openFile(i); },
            Qt::QueuedConnection);
        m_openButtons.insert(i, openButton);

        auto *display = new FileDisplay(this);
        display->setObjectName(u"fileDisplay"_s);
        display->setText(displayNameForFile(file, document));
        grid->addWidget(display, row, 1);
        m_displays.insert(i, display);
        m_displayIndexes.insert(display, i);
        connect(display, &FileDisplay::clicked, this, [this, i] { openFile(i); },
            Qt::QueuedConnection);
        connect(display, &QLineEdit::returnPressed, this, [this, i] { openFile(i); },
            Qt::QueuedConnection);
        connect(display, &QWidget::customContextMenuRequested, this,
            [this, display](const QPoint &point) { dispatchContextRequest(display, point); });

        auto *removeButton = new ClearButton(QSize(14, 14), this);
        removeButton->setObjectName(u"removeFileButton"_s);
        grid->addWidget(removeButton, row, 2, Qt::AlignCenter);
        connect(removeButton, &QAbstractButton::clicked, this, [this, i] { removeFileAt(i); },
            Qt::QueuedConnection);
        m_removeButtons.insert(i, removeButton);
        connect(display, &FileDisplay::deletePressed, removeButton, &QAbstractButton::click);
        ++row;
    }

    auto *box = new QVBoxLayout(this);
    box->setSpacing(2);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(grid);
    auto *addFileDisplay = new FileDisplay(this);
    addFileDisplay->setObjectName(u"addFileDisplay"_s);
    addFileDisplay->setGreyText(tr("Add File..."));
    connect(addFileDisplay, &FileDisplay::clicked, this, &FileListEdit::addFiles,
        Qt::QueuedConnection);
    connect(addFileDisplay, &QLineEdit::returnPressed, this, &FileListEdit::addFiles,
        Qt::QueuedConnection);
    box->addWidget(addFileDisplay);
    m_addFileDisplay = addFileDisplay;

    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        child->show();
    setReadOnly(readOnly);
    Q_EMIT modified();
}

QString FileListEdit::displayNameForFile(
    const DocumentFile &file, const Document::Pointer &document) const
{
    static const QRegularExpression folders(u".+/"_s);
    QString name;
    if (file.localFile().isValid())
        name = file.localFile().toLocalFile().remove(folders);
    else if (document && m_organizer)
        // A file only on the server is shown under the name it will get when downloaded.
        name = Organizer::parseFileName(document, m_organizer->renameFileFormat());
    else
        name = file.remoteFile().toString().remove(folders);
    if (name.isEmpty() && file.localFile().isValid())
        name = file.localFile().path();
    return name;
}

void FileListEdit::openFile(int index)
{
    LOG_ASSERT(index >= 0 && index < m_files.size(), return);
    Q_EMIT fileOpenRequested(m_files.at(index));
}

void FileListEdit::dispatchContextRequest(QWidget *display, const QPoint &point)
{
    const int index = m_displayIndexes.value(display, -1);
    LOG_ASSERT(index >= 0 && index < m_files.size(), return);
    Q_EMIT contextMenuRequested(m_files.at(index), display->mapTo(this, point));
}

void FileListEdit::removeFile(const DocumentFile &file)
{
    const int index = int(m_files.indexOf(file));
    LOG_ASSERT(index >= 0, return);
    removeFileAt(index);
}

void FileListEdit::removeFileAt(int index)
{
    // Read-only hides the remove buttons, but the Delete key on a file's name still clicks them.
    if (m_readOnly)
        return;
    LOG_ASSERT(index >= 0 && index < m_files.size(), return);
    m_files[index].setUnlinked(true);
    // Deleted later: the row's own signal may still be on its way out.
    for (QWidget *widget : { m_openButtons.take(index), m_displays.take(index),
             m_removeButtons.take(index) }) {
        if (!widget)
            continue;
        m_displayIndexes.remove(widget);
        widget->hide();
        widget->deleteLater();
    }
    if (layout())
        layout()->update();
    updateGeometry();
    Q_EMIT modified();
}

QList<FileListEdit::DocumentFilePosition> FileListEdit::documentFilePosition() const
{
    QList<DocumentFilePosition> positions;
    for (int i = 0; i < m_files.size(); ++i) {
        if (const QWidget *button = m_openButtons.value(i))
            positions.append({ m_files.at(i).hash(), button->y() + y() });
    }
    return positions;
}

void FileListEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_addFileDisplay)
        m_addFileDisplay->setVisible(!readOnly);
    for (QWidget *button : std::as_const(m_removeButtons))
        button->setVisible(!readOnly);
}

void FileListEdit::addFiles()
{
    const QString caption = tr("Attach Files");
    const QString folder = Locations::lastDocumentsLocation();
    const QStringList paths = m_fileChooser
        ? m_fileChooser(window(), caption, folder, fileFilter())
        : QFileDialog::getOpenFileNames(window(), caption, folder, fileFilter());
    if (paths.isEmpty())
        return;

    QList<DocumentFile> files = m_files;
    QStringList unreadable;
    const SecureHash sha1(QCryptographicHash::Sha1);
    for (const QString &path : paths) {
        const QString hash = sha1.fileHash(path);
        if (hash.isEmpty()) {
            LOG_STANDARD << "file not attached, unreadable:" << QFileInfo(path).fileName();
            unreadable.append(QDir::toNativeSeparators(path));
            continue;
        }
        const QUrl url = QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
        auto known = std::find_if(files.begin(), files.end(),
            [&hash](const DocumentFile &file) { return file.hash() == hash; });
        if (known != files.end()) {
            known->setUnlinked(false);
            known->setLocalFile(url);
        } else {
            files.append(DocumentFile(hash, url, QUrl()));
        }
    }
    setFileList(files, m_document);
    Locations::setLastDocumentsLocation(QFileInfo(paths.first()).absolutePath());
    if (!unreadable.isEmpty()) {
        MessageDialog::warning(this, tr("Files Not Attached"),
            tr("These files could not be read, so they were not attached:\n%1")
                .arg(unreadable.join(u'\n')));
    }
}
