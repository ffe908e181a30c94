#include "PdfnetQtTools.h"

#include <shared/DebugLog.h>
#include <shared/Platform.h>
#include <textExtraction/PdfEngine.h>

#include <QImage>
#include <QtEndian>

#include <Catalog.h>
#include <Link.h>
#include <PDFDoc.h>
#include <Page.h>
#include <goo/GooString.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

void PdfnetQtTools::initialize()
{
    PdfEngine::initialize();
}

void PdfnetQtTools::handleException(const QString &message, const char *context)
{
    LOG_STANDARD << "PDF engine error" << QString::fromLatin1(context) << message;
}

void PdfnetQtTools::convertFromLittleEndian(QImage *image)
{
    if (!image || image->isNull() || Platform::endianness() != Platform::BigEndian)
        return;
    auto *words = reinterpret_cast<quint32 *>(image->bits());
    const qsizetype count = image->bytesPerLine() * image->height() / 4;
    for (qsizetype i = 0; i < count; ++i)
        words[i] = qFromLittleEndian(words[i]);
}

QString PdfnetQtTools::pdfDate(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    return u"D:%1%2%3%4%5%6Z00'00"_s.arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(clock.hour(), 2, 10, QLatin1Char('0'))
        .arg(clock.minute(), 2, 10, QLatin1Char('0'))
        .arg(clock.second(), 2, 10, QLatin1Char('0'));
}

ActionTarget PdfnetQtTools::targetForAction(const LinkAction *action, PDFDoc *document)
{
    ActionTarget target;
    if (!action || !document || !action->isOk())
        return target;
    if (action->getKind() == actionURI) {
        target.kind = ActionTarget::Url;
        target.url = QUrl(QString::fromStdString(static_cast<const LinkURI *>(action)->getURI()));
        return target;
    }
    if (action->getKind() != actionGoTo)
        return target;
    const auto *goTo = static_cast<const LinkGoTo *>(action);
    std::unique_ptr<LinkDest> named;
    const LinkDest *destination = goTo->getDest();
    if (!destination && goTo->getNamedDest()) {
        // Looks in the "Dests" name tree and the catalogue's /Dests dictionary, and takes a
        // dictionary value's "D" entry.
        named = document->findDest(goTo->getNamedDest());
        // With a /Dests dictionary in the catalogue the engine looks no further: a name the
        // dictionary lacks is looked for in the name tree too, where strings name destinations.
        if (!named || !named->isOk()) {
            Catalog *catalog = document->getCatalog();
            // Without the dictionary the engine has searched the name tree already.
            const Object *dictionary = catalog ? catalog->getDests() : nullptr;
            const int entries = dictionary && dictionary->isDict() ? catalog->numDestNameTree() : 0;
            for (int i = 0; i < entries; ++i) {
                const GooString *name = catalog->getDestNameTreeName(i);
                if (name && name->cmp(goTo->getNamedDest()) == 0) {
                    named = catalog->getDestNameTreeDest(i);
                    break;
                }
            }
        }
        destination = named.get();
    }
    if (!destination || !destination->isOk())
        return target;
    target.pageNumber = destination->isPageRef() ? document->findPage(destination->getPageRef())
                                                 : destination->getPageNum();
    if (target.pageNumber < 1 || target.pageNumber > document->getNumPages())
        return target;
    // A coordinate the destination leaves out (null) is that of the corner of the crop box shown
    // at the top left, where the page begins; 0 would be the page's lower edge.
    QPointF shownTopLeft(0, 0);
    if (const Page *page = document->getPage(target.pageNumber)) {
        const PDFRectangle *crop = page->getCropBox();
        const double x1 = std::min(crop->x1, crop->x2), x2 = std::max(crop->x1, crop->x2);
        const double y1 = std::min(crop->y1, crop->y2), y2 = std::max(crop->y1, crop->y2);
        switch (((page->getRotate() % 360) + 360) % 360) {
        case 90:
            shownTopLeft = QPointF(x1, y1);
            break;
        case 180:
            shownTopLeft = QPointF(x2, y1);
            break;
        case 270:
            shownTopLeft = QPointF(x2, y2);
            break;
        default:
            shownTopLeft = QPointF(x1, y2);
            break;
        }
    }
    const double left = destination->getChangeLeft() ? destination->getLeft() : shownTopLeft.x();
    const double top = destination->getChangeTop() ? destination->getTop() : shownTopLeft.y();
    // QRectF's edge setters on a zero rectangle: setLeft and setTop keep the opposite edge.
    switch (destination->getKind()) {
    case destFit:
    case destFitB:
        target.kind = ActionTarget::Fit;
        break;
    case destFitH:
    case destFitBH:
        target.kind = ActionTarget::FitH;
        target.rect.setTop(top);
        break;
    case destFitV:
    case destFitBV:
        target.kind = ActionTarget::FitV;
        target.rect.setLeft(left);
        break;
    case destFitR:
        target.kind = ActionTarget::FitR;
        target.rect.setLeft(destination->getLeft());
        target.rect.setBottom(destination->getBottom());
        target.rect.setRight(destination->getRight());
        target.rect.setTop(destination->getTop());
        break;
    case destXYZ:
    default:
        target.kind = ActionTarget::Xyz;
        target.rect.setLeft(left);
        target.rect.setTop(top);
        target.zoom = destination->getChangeZoom() ? destination->getZoom() : 0;
        break;
    }
    return target;
}
