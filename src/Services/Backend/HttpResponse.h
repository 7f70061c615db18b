#pragma once

#include <QByteArray>

namespace Tarnwick::Services {

// A whole HTTP answer: its status and its body.
class HttpResponse {
public:
    HttpResponse(int statusCode, QByteArray body)
        : statusCode_(statusCode)
        , body_(std::move(body)) {}

    int StatusCode() const { return statusCode_; }
    const QByteArray& Body() const { return body_; }
    bool IsSuccessStatus() const { return statusCode_ >= 200 && statusCode_ <= 299; }

private:
    int statusCode_;
    QByteArray body_;
};

} // namespace Tarnwick::Services
