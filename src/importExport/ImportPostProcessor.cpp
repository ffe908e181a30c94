/*
 * Only hands the parent to QObject; subclasses supply process().
 */
#include "ImportPostProcessor.h"

ImportPostProcessor::ImportPostProcessor(QObject *parent)
    : QObject(parent)
{
}
