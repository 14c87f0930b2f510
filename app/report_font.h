// The font of the report list: a face whose glyphs all advance by the same
// width, so that the columns the reports write with blanks line up. The face
// is chosen by measuring, not by the fixed-pitch flag, which some monospaced
// faces (Noto Sans Mono) do not set.
#pragma once

#include <QFont>
#include <QStringList>

namespace quarvex::app {

// The faces tried, in order of preference.
QStringList reportFontCandidates();
// True when "i", "W" and "0" advance by the same width in `font`.
bool hasEqualAdvances(const QFont& font);
// The first installed candidate with equal advances, at `points`; else the
// first installed fixed-pitch face with them; else the system's fixed font.
QFont chooseReportFont(double points);

}  // namespace quarvex::app
