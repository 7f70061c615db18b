/*
 * Carries one progress report and derives its diagnostic text and its hash from the same three
 * members that equality compares, so equal reports hash alike.
 */
#include "Models/FlashProgress.h"

#include "Models/RecordHash.h"
#include "Models/RecordText.h"

namespace Tarnwick::Models {

FlashProgress::FlashProgress(FlashStage stage, std::optional<double> fraction, QString message)
    : stage_(stage)
    , fraction_(fraction)
    , message_(std::move(message)) {}

QString FlashProgress::ToString() const {
    return RecordText(QStringLiteral("FlashProgress"))
        .Add(QStringLiteral("Stage"), FlashStageName(stage_))
        .Add(QStringLiteral("Fraction"), fraction_)
        .Add(QStringLiteral("Message"), message_)
        .ToString();
}

size_t qHash(const FlashProgress& progress, size_t seed) {
    seed = qHashMulti(seed, QStringLiteral("FlashProgress"), static_cast<std::int32_t>(progress.Stage()));
    // An absent fraction hashes differently in form from a present 0.0: the first mixes in false
    // alone, the second true and the value.
    seed = HashOptional(progress.Fraction(), seed);
    return qHash(progress.Message(), seed);
}

} // namespace Tarnwick::Models
