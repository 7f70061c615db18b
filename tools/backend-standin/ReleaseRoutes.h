#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

namespace Tarnwick::Tools {

class TestControl;

// The release half of the stand-in: the release check and the image download, served from the releases
// folder of the data folder.
class ReleaseRoutes {
public:
    static constexpr auto LatestRoute = "latest";
    static constexpr auto ImageRoute = "image";

    ReleaseRoutes(QString dataFolder, TestControl& control);

    void Register(QHttpServer& server);

private:
    void AnswerLatest(const QHttpServerRequest& request, QHttpServerResponder& responder);
    void AnswerImage(const QString& id, const QHttpServerRequest& request, QHttpServerResponder&& responder);
    // The stored record of the newest release, or none when the releases folder holds no readable one.
    std::optional<QByteArray> NewestRecord(const QString& currentVersion, bool offerAnyway) const;

    QString releasesFolder_;
    TestControl& control_;
};

} // namespace Tarnwick::Tools
