// The program icon, drawn in code so that no image plugin is needed; the same
// picture as icons/quarvex.svg, which the desktop entry uses.
#pragma once

#include <QIcon>

namespace quarvex::app {

QIcon applicationIcon();
QPixmap applicationPixmap(int size);

}  // namespace quarvex::app
