#pragma once

#include "Theme/Appearance.h"

#include <QObject>
#include <QString>

namespace Tarnwick::Theme {

// The appearance the running application shows and the family behind the BodyFont alias: one per process,
// read by every themed element. The application drives both; until it says otherwise the appearance comes
// from TARNWICK_APPEARANCE (light or dark) and the body font is the application's default family.
class LiveAppearance : public QObject {
    Q_OBJECT

public:
    static LiveAppearance& Instance();

    bool IsDark() const { return dark_; }
    Appearance Current() const { return dark_ ? Appearance::Dark : Appearance::Light; }
    void SetDark(bool dark);

    // The family a font alias stands for: BodyFont maps to the registered body family, any other alias is
    // taken as a family name.
    QString FamilyFor(const QString& alias) const;
    void SetBodyFontFamily(const QString& family);

signals:
    void darkChanged();
    void bodyFontFamilyChanged();

private:
    LiveAppearance();

    bool dark_ = false;
    QString bodyFontFamily_;
};

} // namespace Tarnwick::Theme
