#pragma once

#include "Models/FlashStage.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace Tarnwick::Models {

// One progress report of a device operation. Fraction runs from 0 to 1, or is absent when the report
// carries no measure.
class FlashProgress {
public:
    FlashProgress(FlashStage stage, std::optional<double> fraction, QString message);

    FlashStage Stage() const { return stage_; }
    const std::optional<double>& Fraction() const { return fraction_; }
    const QString& Message() const { return message_; }

    bool operator==(const FlashProgress&) const = default;
    QString ToString() const;

private:
    FlashStage stage_;
    std::optional<double> fraction_;
    QString message_;
};

size_t qHash(const FlashProgress& progress, size_t seed = 0);

} // namespace Tarnwick::Models

Q_DECLARE_METATYPE(Tarnwick::Models::FlashProgress)
