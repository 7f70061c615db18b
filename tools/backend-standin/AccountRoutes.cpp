#include "AccountRoutes.h"

namespace Tarnwick::Tools {

AccountRoutes::AccountRoutes(QString dataFolder, TestControl& control)
    : dataFolder_(std::move(dataFolder))
    , control_(control) {}

void AccountRoutes::Register(QHttpServer& server) {}

} // namespace Tarnwick::Tools
