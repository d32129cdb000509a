#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

/// The curved header outline that the sign-in and splash screens share: straight sides, a straight
/// top, and a bottom edge that sinks from 80 pixels above the bottom at both sides to the very bottom
/// in the middle.
class MyClipper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// How far above the bottom the curve starts at both sides.
    static constexpr double kCurveDepth = 80;

    /// The outline for an area of `size`, as the points of the path: start (0, 0), a line to
    /// (0, h − 80), a quadratic curve with the control point (w / 2, h) to (w, h − 80), a line to
    /// (w, 0), then closed.
    Q_INVOKABLE static QList<QPointF> getClip(QSizeF size);
};

} // namespace zelvan
