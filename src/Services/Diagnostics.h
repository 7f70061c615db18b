#pragma once

#include <QLoggingCategory>

// One logging category per room, so that a user can turn one room's messages on or off, for example
// QT_LOGGING_RULES="tarnwick.firmware.info=true" or "tarnwick.backend.warning=false".
Q_DECLARE_LOGGING_CATEGORY(lcBackend)
Q_DECLARE_LOGGING_CATEGORY(lcFirmware)
Q_DECLARE_LOGGING_CATEGORY(lcWorkflow)
Q_DECLARE_LOGGING_CATEGORY(lcPages)
Q_DECLARE_LOGGING_CATEGORY(lcApplication)
