/*
 * Gives the declared log category its one definition, needed for linking.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcDialogs, "quillery.dialogs", QtWarningMsg)
