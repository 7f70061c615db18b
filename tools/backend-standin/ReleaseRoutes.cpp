/*
 * Answers the check for a newer release and the download of its image from a folder with one
 * subfolder per release. Both routes first log the request, then let TestControl answer a fault
 * common to the routes, and go on to their own handler when it did not. The handlers ask
 * TestControl for the fault again, to find the kinds that belong to their route alone.
 * NewestRecord picks the release by comparing versions, and ImageSender takes over the responder
 * for the streaming.
 */
#include "ReleaseRoutes.h"

#include "ImageSender.h"
#include "TestControl.h"

#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QVersionNumber>

namespace Tarnwick::Tools {
namespace {

using StatusCode = QHttpServerResponder::StatusCode;

// The stand-in's own order of release versions, written apart from the client's so that a fault in the
// client's order shows in end-to-end tests instead of being mirrored here: the leading numbers as
// QVersionNumber reads them, then the rest as text. A leading "v" is ignored.
int CompareReleaseVersions(const QString& a, const QString& b) {
    // Trims blanks and strips repeated prefixes too, so " vV1.2" is read as "1.2".
    const auto withoutPrefix = [](QString version) {
        version = version.trimmed();
        while (version.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
            version.remove(0, 1);
        return version;
    };
    const QString left = withoutPrefix(a);
    const QString right = withoutPrefix(b);
    qsizetype leftSuffix = 0;
    qsizetype rightSuffix = 0;
    const QVersionNumber leftNumbers = QVersionNumber::fromString(left, &leftSuffix);
    const QVersionNumber rightNumbers = QVersionNumber::fromString(right, &rightSuffix);
    // Numbers decide first: 1.10 is above 1.9, and 1.2.0 is above 1.2 because it has one number
    // more.
    if (const int order = QVersionNumber::compare(leftNumbers, rightNumbers); order != 0)
        return order;
    // With equal numbers the rest is compared as plain text, where an empty rest sorts first:
    // 1.2.0 comes before 1.2.0-a, and that before 1.2.0-b.
    return left.mid(leftSuffix).compare(right.mid(rightSuffix));
}

const QString ReleaseFile = QStringLiteral("release.json");
const QString ImageFile = QStringLiteral("image.bin");
const QString CurrentVersionParameter = QStringLiteral("current");

ImageSender::Fault ImageFault(const QString& name) {
    static const QHash<QString, ImageSender::Fault> faults{
        {QStringLiteral("extraByte"), ImageSender::Fault::ExtraByte},
        {QStringLiteral("missingByte"), ImageSender::Fault::MissingByte},
        {QStringLiteral("wrongDigest"), ImageSender::Fault::WrongDigest},
        {QStringLiteral("stallBody"), ImageSender::Fault::StallBody},
        {QStringLiteral("breakBody"), ImageSender::Fault::BreakBody},
    };
    // A name that is not in the table gives None, so the image is streamed unchanged.
    return faults.value(name, ImageSender::Fault::None);
}

} // namespace

// Keeps a reference to the control, which therefore has to outlive this object.
ReleaseRoutes::ReleaseRoutes(QString dataFolder, TestControl& control)
    : releasesFolder_(QDir(dataFolder).filePath(QStringLiteral("releases")))
    , control_(control) {}

// The handlers capture this object, so it must stay alive, at the same address, for as long as the
// server takes requests.
void ReleaseRoutes::Register(QHttpServer& server) {
    server.route(QStringLiteral("/firmware/latest"), QHttpServerRequest::Method::Get,
                 [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     // Logged before the fault is applied, so a request that is stalled or refused
                     // still shows up in the log.
                     control_.Record(QString::fromLatin1(LatestRoute), request);
                     if (!control_.AnswerCommonFault(QString::fromLatin1(LatestRoute), responder))
                         AnswerLatest(request, responder);
                 });
    server.route(
        QStringLiteral("/firmware/releases/<arg>/image"), QHttpServerRequest::Method::Get,
        [this](const QString& id, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            // The same order as for the release check; after a true result the responder may have
            // been moved away and must not be used.
            control_.Record(QString::fromLatin1(ImageRoute), request);
            if (!control_.AnswerCommonFault(QString::fromLatin1(ImageRoute), responder))
                AnswerImage(id, request, std::move(responder));
        });
}

void ReleaseRoutes::AnswerLatest(const QHttpServerRequest& request, QHttpServerResponder& responder) {
    // Without the parameter this is an empty version, which has no numbers and so ranks below a
    // release that has some.
    const QString current =
        QUrlQuery(request.url()).queryItemValue(CurrentVersionParameter, QUrl::FullyDecoded);
    const auto fault = control_.FaultFor(QString::fromLatin1(LatestRoute));
    const bool offerAnyway =
        fault && fault->value(QStringLiteral("fault")).toString() == QLatin1String("offer");
    const auto record = NewestRecord(current, offerAnyway);
    if (!record)
        responder.write(StatusCode::NoContent);
    else
        responder.write(*record, QByteArrayLiteral("application/json"));
}

void ReleaseRoutes::AnswerImage(const QString& id, const QHttpServerRequest&,
                                QHttpServerResponder&& responder) {
    const QString path = QDir(releasesFolder_).filePath(id + QLatin1Char('/') + ImageFile);
    // An id that starts with a dot, such as "..", gets the same 404 as an unknown release instead
    // of being resolved against the folder.
    if (id.startsWith(QLatin1Char('.')) || !QFile::exists(path)) {
        responder.write(StatusCode::NotFound);
        return;
    }
    const auto fault = control_.FaultFor(QString::fromLatin1(ImageRoute));
    const auto kind =
        fault ? ImageFault(fault->value(QStringLiteral("fault")).toString()) : ImageSender::Fault::None;
    ImageSender::Start(path, kind, std::move(responder));
}

std::optional<QByteArray> ReleaseRoutes::NewestRecord(const QString& currentVersion, bool offerAnyway) const {
    std::optional<QByteArray> newest;
    QString newestVersion;
    const QDir releases(releasesFolder_);
    for (const QString& name : releases.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(releases.filePath(name + QLatin1Char('/') + ReleaseFile));
        // A subfolder without a release.json that can be opened is passed over.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray record = file.readAll();
        const QString version =
            QJsonDocument::fromJson(record).object().value(QStringLiteral("Version")).toString();
        // Just a strictly higher version replaces the candidate, so of two equal versions the
        // first by folder name stays.
        if (!newest || CompareReleaseVersions(version, newestVersion) > 0) {
            newest = record;
            newestVersion = version;
        }
    }
    // An equal version is not offered: with 1.4.0 stored and 1.4.0 current the result is none, and
    // the client gets 204. With offerAnyway the comparison is skipped, yet an empty folder still
    // gives none.
    if (newest && !offerAnyway && CompareReleaseVersions(newestVersion, currentVersion) <= 0)
        return std::nullopt;
    return newest;
}

} // namespace Tarnwick::Tools
