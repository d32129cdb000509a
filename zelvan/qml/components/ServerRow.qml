import QtQuick

// One server of the server list, laid out from right to left: the image, the status badge with the
// name and the location on the right; the delay badge and the title on the left.
Rectangle {
    id: row

    property string name
    property string locations
    property string title
    property string image
    property string delayKind: "unknown" // "unknown", "unreachable", "fast" or "slow"
    property string delayText
    property bool ownOperator: false

    signal tapped()

    readonly property color delayColour: delayKind === "fast" ? Theme.delayFast
                                         : delayKind === "slow" ? Theme.delaySlow : Theme.delayUnreachable

    // Laid out with explicit sides, so the screen's right-to-left mirroring must not flip them again.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    height: 64
    radius: 10
    color: ownOperator ? Theme.serverOwnRow : "transparent"

    Rectangle {
        id: ripple
        anchors.fill: parent
        radius: parent.radius
        color: "#ffffff"
        opacity: tapArea.pressed ? 0.12 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }

    MouseArea {
        id: tapArea
        anchors.fill: parent
        onClicked: row.tapped()
    }

    Rectangle {
        id: imageFrame
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        radius: 15
        color: "#ffffff"
        clip: true

        Image {
            id: picture
            anchors.fill: parent
            source: row.image
            sourceSize: Qt.size(60, 60)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
        }
        LoadingRing {
            anchors.fill: parent
            strokeWidth: 2
            colour: Theme.brand
            visible: picture.status === Image.Loading
        }
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: picture.status === Image.Error
            text: "!"
            color: Theme.error
            font.bold: true
            font.pixelSize: 16
        }
    }

    Column {
        anchors.right: imageFrame.left
        anchors.rightMargin: 10
        anchors.left: delayColumn.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Row {
            anchors.right: parent.right
            layoutDirection: Qt.RightToLeft
            spacing: 6

            // The status badge: a white circle set in a circle of the delay's colour.
            Rectangle {
                objectName: "statusBadge"
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 9
                color: Qt.rgba(row.delayColour.r, row.delayColour.g, row.delayColour.b, 0.1)

                Rectangle {
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    radius: 7
                    color: "#ffffff"
                    opacity: 0.8

                    Rectangle {
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        radius: row.delayKind === "unknown" || row.delayKind === "unreachable" ? 1 : 4
                        color: row.delayColour
                    }
                }
            }
            BackendText {
                objectName: "serverName"
                width: Math.min(implicitWidth, row.width - 170)
                text: row.name
                color: Theme.textOnBrand
                font.pixelSize: Theme.bodySize
                font.bold: true
                elide: Text.ElideLeft
                wrapMode: Text.NoWrap
                horizontalAlignment: Text.AlignRight
            }
        }
        BackendText {
            anchors.right: parent.right
            width: parent.width
            text: row.locations
            color: Theme.textOnBrand
            opacity: 0.8
            font.pixelSize: Theme.smallSize
            elide: Text.ElideLeft
            wrapMode: Text.NoWrap
            horizontalAlignment: Text.AlignRight
        }
    }

    Column {
        id: delayColumn
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 90
        spacing: 4

        Item {
            width: parent.width
            height: 24

            // Not measured yet: a plain white mark, no badge.
            Text {
                textFormat: Text.PlainText
                objectName: "delayUnknown"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: row.delayKind === "unknown"
                text: "~"
                color: "#ffffff"
                font.pixelSize: 18
                font.bold: true
            }
            Rectangle {
                objectName: "delayBadge"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: row.delayKind !== "unknown"
                width: delayLabel.implicitWidth + 10
                height: delayLabel.implicitHeight + 10
                radius: height / 2
                color: Qt.rgba(row.delayColour.r, row.delayColour.g, row.delayColour.b, 0.1)

                Text {
                    textFormat: Text.PlainText
                    id: delayLabel
                    anchors.centerIn: parent
                    text: row.delayText
                    color: row.delayColour
                    font.pixelSize: 14
                    font.bold: true
                }
            }
        }
        BackendText {
            width: parent.width
            text: row.title
            color: Theme.textOnBrand
            opacity: 0.8
            font.pixelSize: Theme.smallSize
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }
    }
}
