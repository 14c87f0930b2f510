// The program icon, drawn in code so that no image plugin is needed; the same
// picture as icons/quarvex.svg, which the desktop entry uses.
#pragma once

#include <QIcon>

namespace quarvex::app {

QIcon applicationIcon();
// The icon `size` logical pixels wide, drawn for a screen of `pixelRatio`
// device pixels per logical pixel, so that it stays sharp on a HiDPI screen.
QPixmap applicationPixmap(int size, qreal pixelRatio = 1.0);

}  // namespace quarvex::app
