/*
 * Renders a transparent square PNG that shows a filled circle with a white mark: a cross, a dash
 * or a filled bolt shape.
 */
#include "demo_images.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace devbackend {

QByteArray drawBadgePng(int size, QColor fill, BadgeMark mark) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting ends before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(0, 0, size, size));
        // The stroke is a tenth of the size, so it is 9.6 px wide on a 96 px badge.
        painter.setPen(QPen(Qt::white, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // The cross and the dash span 30%–70% of the size: 28.8 to 67.2 on a 96 px badge.
        const double a = size * 0.3;
        const double b = size * 0.7;
        switch (mark) {
        case BadgeMark::Cross:
            painter.drawLine(QPointF(a, a), QPointF(b, b));
            painter.drawLine(QPointF(a, b), QPointF(b, a));
            break;
        case BadgeMark::Dash:
            painter.drawLine(QPointF(a, size / 2.0), QPointF(b, size / 2.0));
            break;
        case BadgeMark::Bolt: {
            QPainterPath bolt;
            bolt.moveTo(size * 0.56, size * 0.18);
            bolt.lineTo(size * 0.32, size * 0.55);
            bolt.lineTo(size * 0.5, size * 0.55);
            bolt.lineTo(size * 0.44, size * 0.82);
            bolt.lineTo(size * 0.68, size * 0.45);
            bolt.lineTo(size * 0.5, size * 0.45);
            bolt.closeSubpath();
            painter.setBrush(Qt::white);
            painter.drawPath(bolt);
            break;
        }
        }
    }
    // Encodes into memory through a QBuffer, so no file is written.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace devbackend
