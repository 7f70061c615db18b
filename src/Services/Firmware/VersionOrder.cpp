/*
 * Orders version texts by splitting them into parts and letting the first pair that differs
 * decide; Newest applies that comparison along a list.
 */
#include "Services/Firmware/VersionOrder.h"

#include <algorithm>
#include <optional>

namespace Tarnwick::Services {
namespace {

// Drops each leading v or V, not just one. The result has at least one part: "v1.2-rc" gives "1",
// "2" and "rc", while an empty text gives a single empty part.
QStringList VersionParts(const QString& version) {
    QString text = version.trimmed();
    qsizetype prefix = 0;
    while (prefix < text.size() && (text[prefix] == QLatin1Char('v') || text[prefix] == QLatin1Char('V')))
        ++prefix;
    text.remove(0, prefix);
    QStringList parts{QString()};
    for (const QChar c : std::as_const(text)) {
        if (VersionOrder::Separators.contains(c))
            parts.append(QString());
        else
            parts.last().append(c);
    }
    return parts;
}

// Gives none for an empty, non-numeric or overflowing part, which Compare then orders as text.
std::optional<qint64> VersionNumber(const QString& part) {
    bool ok = false;
    const qint64 number = part.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

int VersionOrder::Compare(const QString& a, const QString& b) {
    const QStringList left = VersionParts(a);
    const QStringList right = VersionParts(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // Past the end of the shorter list value() yields an empty text, so "1.2" is older than
        // "1.2.1".
        const QString leftPart = left.value(i);
        const QString rightPart = right.value(i);
        const auto leftNumber = VersionNumber(leftPart);
        const auto rightNumber = VersionNumber(rightPart);
        // "1.10" is newer than "1.9" because 10 is compared with 9; as text it would be older.
        if (leftNumber && rightNumber && *leftNumber != *rightNumber)
            return *leftNumber < *rightNumber ? -1 : 1;
        if (const int order = leftPart.compare(rightPart, Qt::CaseSensitive); order != 0)
            return order;
    }
    return 0;
}

QString VersionOrder::Newest(const QStringList& candidates, const QString& fallback) {
    QString newest = candidates.isEmpty() ? fallback : candidates.first();
    for (const QString& candidate : candidates) {
        if (Compare(candidate, newest) > 0)
            newest = candidate;
    }
    return newest;
}

} // namespace Tarnwick::Services
