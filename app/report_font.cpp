/*
 * Finds a face for the report list by building candidate fonts and measuring them at the size
 * asked for. The search goes from preferred faces to other installed ones, and the first to pass
 * ends it. If none passes, the system's fixed font is returned unmeasured, so equal advances are
 * not guaranteed.
 */
#include "app/report_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace quarvex::app {

namespace {

QFont fixedFace(const QString& family, double points) {
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(points);
    return font;
}

}  // namespace

QStringList reportFontCandidates() {
    return {QStringLiteral("Courier New"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")};
}

bool hasEqualAdvances(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal narrow = metrics.horizontalAdvance(QLatin1Char('i'));
    // Zero widths would compare as equal, so a font without a measurable "i" is refused first.
    return narrow > 0 && narrow == metrics.horizontalAdvance(QLatin1Char('W')) &&
           narrow == metrics.horizontalAdvance(QLatin1Char('0'));
}

QFont chooseReportFont(double points) {
    for (const QString& family : reportFontCandidates()) {
        // Qt would silently put another face in place of a missing family, and the measurement
        // would then be of that face.
        if (!QFontDatabase::hasFamily(family)) continue;
        const QFont font = fixedFace(family, points);
        if (hasEqualAdvances(font)) return font;
    }
    // The system's fixed font may itself be proportional when none of the
    // usual faces is installed: any face that measures monospaced will do.
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family)) continue;
        const QFont font = fixedFace(family, points);
        if (hasEqualAdvances(font)) return font;
    }
    return fixedFace(QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), points);
}

}  // namespace quarvex::app
