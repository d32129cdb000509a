import QtQuick
import Zelvan.Client

// The curved header of the sign-in and splash screens: a diagonal gradient whose bottom edge sinks to the
// middle (the outline comes from MyClipper).
Canvas {
    id: header

    property color fromColor: Theme.brandDark
    property color toColor: Theme.brandLight

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onAvailableChanged: requestPaint()
    onFromColorChanged: requestPaint()
    onToColorChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const p = MyClipper.getClip(Qt.size(width, height))
        const gradient = ctx.createLinearGradient(0, 0, width, height)
        gradient.addColorStop(0, fromColor)
        gradient.addColorStop(1, toColor)
        ctx.fillStyle = gradient
        ctx.beginPath()
        ctx.moveTo(p[0].x, p[0].y)
        ctx.lineTo(p[1].x, p[1].y)
        ctx.quadraticCurveTo(p[2].x, p[2].y, p[3].x, p[3].y)
        ctx.lineTo(p[4].x, p[4].y)
        ctx.closePath()
        ctx.fill()
    }
}
