#pragma once

#include <QString>

class QHttpServer;

namespace Tarnwick::Tools {

class TestControl;

// The account half of the stand-in: user check, registration, verification code and report upload.
class AccountRoutes {
public:
    AccountRoutes(QString dataFolder, TestControl& control);

    void Register(QHttpServer& server);

private:
    QString dataFolder_;
    TestControl& control_;
};

} // namespace Tarnwick::Tools
