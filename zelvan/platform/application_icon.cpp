/*
 * Draws the tray icon at six sizes from 16 to 128 pixels, each a filled blue disc with a bold
 * white centred "Z", and gathers them in one QIcon so the system can pick the closest size.
 */
#include "platform/application_icon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace zelvan {

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x15, 0x65, 0xc0));
        painter.drawEllipse(QRectF(0, 0, size, size));
        QFont font;
        font.setBold(true);
        // The letter is five eighths of the pixmap, in integer pixels: 32 gives 20, 16 gives 10.
        font.setPixelSize(size * 5 / 8);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("Z"));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace zelvan
