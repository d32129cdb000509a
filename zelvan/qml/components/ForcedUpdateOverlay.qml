import QtQuick
import Zelvan.Client

// The update that cannot be put off: a black veil at 54 % over the whole window that takes every click outside its card, and a white
// card with rounded corners, centred from top to bottom.
Rectangle {
    id: overlay

    required property HomeState home

    color: "#8A000000"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
    }

    Rectangle {
        id: card
        objectName: "overlayCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 400)
        height: 160
        radius: 16
        color: "white"
    }
}
