/*
 * Defines the category objects whose dotted names the logging rules are matched against.
 */
#include "Services/Diagnostics.h"

Q_LOGGING_CATEGORY(lcBackend, "tarnwick.backend")
Q_LOGGING_CATEGORY(lcFirmware, "tarnwick.firmware")
Q_LOGGING_CATEGORY(lcWorkflow, "tarnwick.workflow")
Q_LOGGING_CATEGORY(lcPages, "tarnwick.pages")
Q_LOGGING_CATEGORY(lcApplication, "tarnwick.application")
