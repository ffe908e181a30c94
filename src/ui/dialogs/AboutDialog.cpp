/*
 * Builds the whole box in the constructor: the picture beside a column of labels, with the Close
 * button below. buildString() supplies both the version label's tool tip and the text that
 * copyVersionInfo() puts on the clipboard, so the two agree. showAboutDialog() runs a temporary
 * instance and ignores its result.
 */
#include "AboutDialog.h"

#include <shared/widgets/QuilleryApplication.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"AboutDialog"_s);
    setWindowTitle(tr("About Quillery Desktop"));
    resize(414, 244);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(u"verticalLayout_3"_s);
    // Ties the dialog to the layout's size hint: the contents decide the size, and the user cannot
    // drag it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto *row = new QHBoxLayout;
    row->setObjectName(u"horizontalLayout"_s);
    auto *picture = new QLabel(this);
    picture->setObjectName(u"pictureLabel"_s);
    QPixmap icon(u":/icons/128x128/apps/quillerydesktop.png"_s);
    // Builds without the icon resources show the window icon, or the information sign.
    if (icon.isNull())
        icon = QApplication::windowIcon().pixmap(128);
    // An application without a window icon gives a null pixmap again, hence the second test.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64);
    picture->setPixmap(icon);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(picture, 0, Qt::AlignLeft | Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setObjectName(u"verticalLayout"_s);
    auto *name = new QLabel(tr("Quillery Desktop"), this);
    name->setObjectName(u"applicationNameLabel"_s);
    // Changes a copy of the label's own font, so that family and size stay as they are.
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto *version = new QLabel(this);
    version->setObjectName(u"versionLabel"_s);
    version->setText(
        QCoreApplication::translate("", "Version %1").arg(QCoreApplication::applicationVersion()));
    version->setToolTip(buildString());
    // Makes the label show its own actions as the context menu; with the default policy, the
    // action added below would not appear there.
    version->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *copyVersion = new QAction(tr("Copy Version"), version);
    copyVersion->setObjectName(u"copyVersionAction"_s);
    version->addAction(copyVersion);
    connect(copyVersion, &QAction::triggered, this, &AboutDialog::copyVersionInfo);

    auto *rights = new QLabel(this);
    rights->setObjectName(u"label_2"_s);
    rights->setTextFormat(Qt::RichText);
    rights->setText(tr("<p>Copyright &copy; 2008&ndash;2026 the Quillery developers. "
                       "All rights reserved.</p>"));
    auto *credits = new QLabel(this);
    credits->setObjectName(u"label"_s);
    credits->setTextFormat(Qt::RichText);
    credits->setWordWrap(true);
    // The label opens its links itself and then emits no linkActivated(), so no slot is needed.
    credits->setOpenExternalLinks(true);
    // Setting the flags replaces the earlier ones, so both link flags must be named beside text
    // selection for links to keep working by mouse and keyboard.
    credits->setTextInteractionFlags(
        Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    credits->setText(
        tr("<p>Portions of this software are based on the PDF parsing library xpdf by Glyph &amp; "
           "Cog, LLC, through poppler. Reference styles are formatted with the "
           "<a href=\"https://citationstyles.org/\">Citation Style Language</a> and "
           "<a href=\"https://github.com/Juris-M/citeproc-js\">citeproc-js</a>. The note "
           "background image comes from the Plasma project. The word-processor plug-ins use code "
           "of the Zotero project.</p>"));
    column->addWidget(name);
    column->addWidget(version);
    column->addWidget(rights);
    column->addWidget(credits);
    // This spacer takes the spare height and keeps the labels at the top; the next one takes spare
    // width.
    column->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addLayout(column, 1);
    outer->addLayout(row);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(u"buttonBox"_s);
    // Close has the reject role and would not emit accepted(); clicked() catches it whatever its
    // role.
    connect(buttons, &QDialogButtonBox::clicked, this, &QDialog::accept);
    outer->addWidget(buttons);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::showAboutDialog(QWidget *parent)
{
    // On the stack, so the box is destroyed on return and does not pile up as a child of parent.
    AboutDialog dialog(parent);
    dialog.exec();
}

QString AboutDialog::buildString()
{
    // The three values go in by one arg() call, so a percent sign followed by a digit in one of
    // them is not taken for a place marker.
    return u"%1 (Build %2, using Qt %3)"_s.arg(QCoreApplication::applicationVersion(),
        QuilleryApplication::buildVersion(), QString::fromLatin1(qVersion()));
}

void AboutDialog::copyVersionInfo()
{
    QApplication::clipboard()->setText(buildString(), QClipboard::Clipboard);
}
