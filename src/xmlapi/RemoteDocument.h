#pragma once

// The record moved to the data records.
#include <data/records/RemoteDocument.h>
