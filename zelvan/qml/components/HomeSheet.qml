import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The bottom sheet with the chosen server and its delay test. It rests collapsed (only its handle, on
// the bottom edge of the area) or expanded (the handle's middle at 35 % of the area's height), moves
// between them along an ease-out-sine in 250 ms and can be dragged between them, never beyond.
Rectangle {
    id: sheet
    objectName: "bottomSheet"

    required property real area
    required property HomeConnection connection
    property bool expanded: false

    readonly property real handleHeight: 48
    readonly property real collapsedY: area - handleHeight
    readonly property real expandedY: area - area * 0.35 - handleHeight / 2
    readonly property real restY: expanded ? expandedY : collapsedY

    // Moves the sheet to a rest position; the developer log gets the move's start and end.
    function snapTo(toExpanded) {
        console.log("onSnapStart")
        expanded = toExpanded
        move.stop()
        move.to = restY
        move.start()
    }

    y: restY
    height: Math.max(handleHeight, area - y)
    radius: 16
    color: Theme.surface
    clip: true

    NumberAnimation {
        id: move
        target: sheet
        property: "y"
        duration: 250
        easing.type: Easing.OutSine
        onFinished: {
            sheet.y = Qt.binding(function() { return sheet.restY })
            console.log("onSnapCompleted")
        }
    }

    // Dragging the handle or the content moves the sheet; on release it snaps by the drag's direction.
    DragHandler {
        id: drag
        target: null
        xAxis.enabled: false
        property real startY: 0
        onActiveChanged: {
            if (active) {
                move.stop()
                startY = sheet.y
                return
            }
            const moved = sheet.y - startY
            const nearerExpanded = sheet.y < (sheet.expandedY + sheet.collapsedY) / 2
            sheet.snapTo(Math.abs(moved) > 8 ? moved < 0 : nearerExpanded)
        }
        onTranslationChanged: if (active)
            sheet.y = Math.max(sheet.expandedY, Math.min(sheet.collapsedY, startY + translation.y))
    }

    Rectangle {
        id: handle
        objectName: "sheetHandle"
        width: parent.width
        height: sheet.handleHeight
        radius: sheet.radius
        color: Theme.brand
        // Squares the handle's lower corners; only its upper ones are rounded.
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: sheet.radius; color: Theme.brand }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#90CAF9" }

        Text {
            textFormat: Text.PlainText
            objectName: "arrowUp"
            anchors.centerIn: parent
            text: "▲"
            color: "white"
            font.pixelSize: Theme.bodySize
            opacity: sheet.expanded ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "arrowDown"
            anchors.centerIn: parent
            text: "▼"
            color: "white"
            font.pixelSize: Theme.bodySize
            opacity: sheet.expanded ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
        TapHandler { onTapped: sheet.snapTo(true) }
    }

    Flickable {
        anchors.top: handle.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: content.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Row {
            id: content
            y: 12
            width: parent.width

            Column {
                objectName: "serverHalf"
                width: content.width / 2
                spacing: 4
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56; height: 56; radius: 28
                    color: "#E3F2FD"
                    clip: true
                    Image {
                        objectName: "serverImage"
                        anchors.fill: parent
                        source: sheet.connection ? sheet.connection.serverImage : ""
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                }
                BackendText {
                    objectName: "serverName"
                    width: parent.width - 8
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: sheet.connection ? sheet.connection.serverName : ""
                    color: Theme.textMuted
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
                BackendText {
                    objectName: "serverLocations"
                    width: parent.width - 8
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: sheet.connection ? sheet.connection.serverLocations : ""
                    color: Theme.textMuted
                    font.pixelSize: Theme.smallSize
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
            }

            Column {
                objectName: "delayHalf"
                width: content.width / 2
                spacing: 4
                Rectangle {
                    objectName: "delayTestButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56; height: 56; radius: 28
                    color: "#FB8C00"
                    // An equaliser: three bars of different heights.
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        Repeater {
                            model: [14, 24, 18]
                            Rectangle {
                                required property int modelData
                                anchors.bottom: parent.bottom
                                width: 5; height: modelData; radius: 2
                                color: "white"
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: if (sheet.connection) sheet.connection.testDelay()
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "lastPing"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: (sheet.connection ? sheet.connection.lastPing : 0) + " ms"
                    color: Theme.brand
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "پینگ سرور"
                    color: Theme.textMuted
                    font.pixelSize: Theme.smallSize
                }
            }
        }
    }
}
