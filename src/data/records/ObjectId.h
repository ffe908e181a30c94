#pragma once

#include <QtGlobal>

// A record's id in the local library database; 0 while the record has not been saved.
using ObjectId = qint32;
