import QtQuick

// The modal loading overlay: a black mask over the whole window, a white ring of stroke 4 in a dark
// box, and nothing that a tap could dismiss. Its short toasts sit in the middle of the window.
Item {
    id: overlay

    property bool shown: false

    function showToast(text, durationMs) {
        toastLabel.text = text
        toastTimer.interval = durationMs
        toastTimer.restart()
    }

    Rectangle {
        id: mask
        objectName: "loadingMask"
        anchors.fill: parent
        visible: overlay.shown
        color: "#80000000"

        // Swallows every press, so a tap neither closes the overlay nor reaches the screen below.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: function (wheel) { wheel.accepted = true }
        }

        Rectangle {
            anchors.centerIn: parent
            width: 112
            height: 112
            radius: 56
            color: Qt.rgba(0, 0, 0, 0.9)

            LoadingRing {
                anchors.centerIn: parent
                width: 48
                height: 48
                running: overlay.shown
            }
        }
    }

    Rectangle {
        id: toastBox
        objectName: "overlayToast"
        anchors.centerIn: parent
        visible: toastTimer.running
        width: Math.min(toastLabel.implicitWidth + 48, overlay.width - 32)
        height: toastLabel.implicitHeight + 28
        radius: Math.min(56, height / 2)
        color: Qt.rgba(0, 0, 0, 0.9)

        Text {
            textFormat: Text.PlainText
            id: toastLabel
            anchors.centerIn: parent
            width: Math.min(implicitWidth, overlay.width - 80)
            color: "#ffffff"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        Timer { id: toastTimer }
    }
}
