/*
 * Turns the offset text of a manifest into a number; the throwing variant is built on the one that
 * reports success as a bool. The text's own prefix picks the base, so "0x1000" and "4096" give the
 * same offset.
 */
#include "Services/Firmware/FlashLayout.h"

#include "Services/TextChecks.h"

#include <QRegularExpression>

#include <stdexcept>

namespace Tarnwick::Services {

// offset is written on success alone, so the caller's start value survives a failed parse.
bool FlashLayout::TryParseOffset(const std::optional<QString>& text, qint64& offset) {
    if (!text)
        return false;
    bool ok = false;
    if (text->startsWith(HexPrefix, Qt::CaseInsensitive)) {
        const QString digits = text->mid(HexPrefix.size()).trimmed();
        if (digits.isEmpty() || !TextChecks::IsHexDigits(digits))
            return false;
        // toULongLong clears ok when the value does not fit 64 bits; "0x10000" gives 65536.
        const quint64 value = digits.toULongLong(&ok, 16);
        if (ok)
            offset = qint64(value);
        return ok;
    }
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString trimmed = text->trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (ok)
        offset = value;
    return ok;
}

qint64 FlashLayout::ParseOffset(const std::optional<QString>& text) {
    qint64 offset = 0;
    if (!TryParseOffset(text, offset))
        throw std::invalid_argument(
            QStringLiteral("Not a flash offset: \"%1\"").arg(text.value_or(QString())).toStdString());
    return offset;
}

} // namespace Tarnwick::Services
