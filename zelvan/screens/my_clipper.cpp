/*
 * Builds the five points of the curved header outline from an area's width and height.
 */
#include "screens/my_clipper.h"

namespace zelvan {

QList<QPointF> MyClipper::getClip(QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    return {QPointF(0, 0), QPointF(0, h - kCurveDepth), QPointF(w / 2, h), QPointF(w, h - kCurveDepth),
            QPointF(w, 0)};
}

} // namespace zelvan
