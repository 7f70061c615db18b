/*
 * Holds the process-wide dark flag and body font family, and signals a change only when a setter
 * receives a different value.
 */
#include "LiveAppearance.h"

#include "Theme/FontAlias.h"

#include <QFont>
#include <QGuiApplication>

namespace Tarnwick::Theme {

namespace {

// Surrounding spaces and case are ignored, so " Dark " counts as dark; an unset variable or other
// text gives light.
bool DarkFromEnvironment() {
    return qEnvironmentVariable("TARNWICK_APPEARANCE")
               .trimmed()
               .compare(QStringLiteral("dark"), Qt::CaseInsensitive) == 0;
}

} // namespace

LiveAppearance::LiveAppearance()
    : dark_(DarkFromEnvironment()) {}

LiveAppearance& LiveAppearance::Instance() {
    static LiveAppearance instance;
    return instance;
}

void LiveAppearance::SetDark(bool dark) {
    if (dark_ == dark)
        return;
    dark_ = dark;
    emit darkChanged();
}

QString LiveAppearance::FamilyFor(const QString& alias) const {
    if (alias != FontAlias::Body().Alias())
        return alias;
    // An empty family means none was set, or it was cleared.
    return bodyFontFamily_.isEmpty() ? QGuiApplication::font().family() : bodyFontFamily_;
}

void LiveAppearance::SetBodyFontFamily(const QString& family) {
    if (bodyFontFamily_ == family)
        return;
    bodyFontFamily_ = family;
    emit bodyFontFamilyChanged();
}

} // namespace Tarnwick::Theme
