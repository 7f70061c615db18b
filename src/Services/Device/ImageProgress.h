#pragma once

#include "Models/FlashProgress.h"

#include <QString>

#include <optional>

namespace Tarnwick::Services {

// The progress of one run of the flashing tool, read line by line: within one image the fraction never goes
// down, whatever figures the tool prints. A change of stage, or a line that begins or ends an image (the
// tool's "Compressed ..." and "Wrote ..." lines of both release series), starts the next image.
class ImageProgress {
public:
    static inline const QString ImageStartPrefix = QStringLiteral("compressed ");
    static inline const QString ImageEndPrefix = QStringLiteral("wrote ");

    // A line with a percentage but no stage word counts as percentStage (see EspToolOutputParser).
    explicit ImageProgress(Models::FlashStage percentStage);

    std::optional<Models::FlashProgress> Take(const QString& line);

private:
    void StartNextImage();

    Models::FlashStage percentStage_;
    std::optional<Models::FlashStage> stage_;
    double highestFraction_ = 0.0;
};

} // namespace Tarnwick::Services
