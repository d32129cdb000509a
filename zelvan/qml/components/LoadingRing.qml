import QtQuick

// A white circular progress indicator with a stroke of 4, spinning while running.
Item {
    id: ring

    property bool running: true
    property color colour: "#ffffff"
    property real strokeWidth: 4

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = ring.strokeWidth
            ctx.strokeStyle = ring.colour
            ctx.lineCap = "round"
            const r = Math.min(width, height) / 2 - ring.strokeWidth
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: ring.running && ring.visible
        }
    }
}
