#include "app/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quarvex::app {

QPixmap applicationPixmap(int size, qreal pixelRatio) {
    const int pixels = qRound(size * pixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64-unit grid, as the SVG.
    painter.scale(pixels / 64.0, pixels / 64.0);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    QLinearGradient background(0, 2, 0, 62);
    background.setColorAt(0, QColor(0x2f, 0x6f, 0xb5));
    background.setColorAt(1, QColor(0x1c, 0x3f, 0x73));
    painter.fillPath(tile, background);

    // The log sheet with its lines of text.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf4, 0xf6, 0xf8));
    painter.drawRoundedRect(QRectF(12, 9, 40, 46), 3, 3);
    painter.setBrush(QColor(0xb8, 0xc4, 0xd2));
    for (int i = 0; i < 4; ++i) painter.drawRect(QRectF(17, 14 + 5 * i, 30 - 6 * (i % 2), 2.2));

    // The bars of a report.
    const QColor bars[3] = {QColor(0x3c, 0xa5, 0x5c), QColor(0xf0, 0xa2, 0x2e), QColor(0xd9, 0x4b, 0x3d)};
    const double heights[3] = {14, 22, 9};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(bars[i]);
        painter.drawRect(QRectF(18 + 10 * i, 50 - heights[i], 7, heights[i]));
    }
    painter.setBrush(QColor(0x1c, 0x3f, 0x73));
    painter.drawRect(QRectF(16, 50, 32, 1.6));
    painter.end();
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

QIcon applicationIcon() {
    QIcon icon;
    // The large sizes serve the small ones on a screen of two or three device pixels per pixel.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(applicationPixmap(size));
    return icon;
}

}  // namespace quarvex::app
