/*
 * Fills the array byte by byte, drawing a number from 0 to 255 for each.
 */
#include "RandUtils.h"

#include <QRandomGenerator>

QByteArray RandUtils::getRandomBytes(int count)
{
    if (count <= 0)
        return QByteArray();
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator *generator = QRandomGenerator::system();
    for (char &byte : bytes)
        byte = char(generator->bounded(256));
    return bytes;
}
