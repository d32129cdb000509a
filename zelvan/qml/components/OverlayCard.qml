import QtQuick
import QtQuick.Controls
import Zelvan.Client

// A card over the whole home screen; the screen behind it is dimmed and takes no input.
Item {
    id: overlay

    default property alias content: column.data
    property alias buttons: buttonRow.data

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: "#99000000"
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 400)
        height: Math.min(parent.height - 48, card.implicitHeight + 32)
        radius: 16
        color: Theme.surface

        Flickable {
            anchors.fill: parent
            anchors.margins: 16
            contentHeight: card.implicitHeight
            clip: true

            Column {
                id: card
                width: parent.width
                spacing: 12

                Column {
                    id: column
                    width: parent.width
                    spacing: 10
                }
                MenuSeparator { width: parent.width }
                Row {
                    id: buttonRow
                    anchors.right: parent.right
                    spacing: 8
                }
            }
        }
    }
}
