/*
 * Turns the flashing tool's output lines into progress reports whose fraction never falls within
 * one image, by keeping the highest figure since the last reset.
 */
#include "Services/Device/ImageProgress.h"

#include "Services/Device/EspToolOutputParser.h"

#include <algorithm>

namespace Tarnwick::Services {

using Models::FlashProgress;
using Models::FlashStage;

ImageProgress::ImageProgress(FlashStage percentStage)
    : percentStage_(percentStage) {}

std::optional<FlashProgress> ImageProgress::Take(const QString& line) {
    const QString plain = EspToolOutputParser::PlainText(line).trimmed().toLower();
    // Checked before parsing, so such a line resets the maximum even when it yields no report
    // itself.
    if (plain.startsWith(ImageStartPrefix) || plain.startsWith(ImageEndPrefix))
        StartNextImage();
    auto progress = EspToolOutputParser::ParseProgress(line, percentStage_);
    if (!progress)
        return std::nullopt;
    if (progress->Stage() != stage_) {
        StartNextImage();
        stage_ = progress->Stage();
    }
    if (!progress->Fraction())
        return progress;
    // After 0.40, a line parsed as 0.35 is reported as 0.40 again.
    highestFraction_ = std::max(highestFraction_, *progress->Fraction());
    return FlashProgress(progress->Stage(), highestFraction_, progress->Message());
}

void ImageProgress::StartNextImage() {
    highestFraction_ = 0.0;
}

} // namespace Tarnwick::Services
