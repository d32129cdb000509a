import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The home screen below the app bar: the connect area, the account line, the traffic panel, the bottom
// sheet with the chosen server and, at the bottom, the server-list bar.
Item {
    id: body

    required property HomeState home
    readonly property HomeConnection connection: home.connection
    readonly property HomeTraffic traffic: home.traffic
    readonly property bool connectedLook: connection ? connection.connectedLook : false

    function collapseSheet() { sheet.expanded = false }

    Column {
        id: connectArea
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10

        Rectangle {
            id: connectButton
            objectName: "connectButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 132; height: 132; radius: width / 2
            color: body.connectedLook ? "#B6184980" : "#F0FFFFFF"
            border.width: body.connectedLook ? 4 : 0
            border.color: "#C800FF64"
            Behavior on color { ColorAnimation { duration: 2000 } }

            Text {
                anchors.centerIn: parent
                text: body.connectedLook ? "قطع اتصال" : "اتـصـال"
                color: body.connectedLook ? "white" : "#1565C0"
                font.pixelSize: Theme.titleSize
                font.bold: true
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (body.connection) body.connection.press()
            }
        }

        BackendText {
            objectName: "ipLine"
            anchors.horizontalCenter: parent.horizontalCenter
            text: " " + (body.home.publicIp && body.connection ? body.connection.abbreviateIP(body.home.publicIp.query) : "") + " "
            color: Theme.textOnBrand
            font.pixelSize: Theme.bodySize
        }

        Rectangle {
            objectName: "connectionPill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: pillText.implicitWidth + 28; height: 30; radius: 15
            color: connectButton.color
            Text {
                id: pillText
                objectName: "pillText"
                anchors.centerIn: parent
                text: body.connectedLook ? "اتصال برقرار است" : "اتصال برقرار نیست"
                color: body.connectedLook ? "white" : "#1565C0"
                font.pixelSize: Theme.smallSize
            }
        }

        Text {
            objectName: "durationText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: body.traffic ? body.traffic.durationText : ""
            color: Theme.textOnBrand
            font.pixelSize: Theme.bodySize
        }

        Text {
            objectName: "accountLine"
            anchors.horizontalCenter: parent.horizontalCenter
            text: body.connection ? body.connection.accountText : ""
            color: text === "حساب کاربری شما فعال است" ? "#66BB6A" : "#FFCA28"
            font.pixelSize: Theme.smallSize
        }

        Row {
            objectName: "trafficPanel"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            Text {
                objectName: "downloadText"
                text: "↓ " + (body.traffic ? body.traffic.downloadText : "")
                color: Theme.textOnBrand
                font.pixelSize: Theme.bodySize
            }
            Text {
                objectName: "uploadText"
                text: "↑ " + (body.traffic ? body.traffic.uploadText : "")
                color: Theme.textOnBrand
                font.pixelSize: Theme.bodySize
            }
        }
    }

    // The bottom sheet: two rest positions, moved with an ease-out-sine over 250 ms or dragged by its handle.
    Rectangle {
        id: sheet
        objectName: "bottomSheet"
        property bool expanded: false
        readonly property real area: serverBar.y
        readonly property real restY: expanded ? area * 0.45 : area - 96
        width: parent.width
        height: area
        y: restY
        radius: 24
        color: Theme.surface
        Behavior on y {
            enabled: !handleDrag.active
            NumberAnimation { duration: 250; easing.type: Easing.OutSine }
        }

        Item {
            id: handle
            width: parent.width; height: 48
            Rectangle { anchors.centerIn: parent; width: 48; height: 5; radius: 2.5; color: "#BDBDBD" }
            DragHandler {
                id: handleDrag
                target: null
                yAxis.enabled: true
                property real startY: 0
                onActiveChanged: {
                    if (active) {
                        startY = sheet.y
                    } else {
                        sheet.expanded = sheet.y < (sheet.area * 0.45 + sheet.area - 96) / 2
                        sheet.y = Qt.binding(function() { return sheet.restY })
                    }
                }
                onTranslationChanged: if (active)
                    sheet.y = Math.max(sheet.area * 0.45, Math.min(sheet.area - 96, startY + translation.y))
            }
            TapHandler { onTapped: sheet.expanded = !sheet.expanded }
        }

        Row {
            anchors.top: handle.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            spacing: 12
            BackendText {
                objectName: "serverName"
                width: parent.width - pingText.width - 12
                text: body.connection && body.connection.serverName !== "" ? body.connection.serverName
                                                                          : "سرور انتخاب نشده"
                color: Theme.textMuted
                font.pixelSize: Theme.bodySize
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            Text {
                id: pingText
                objectName: "lastPing"
                text: (body.connection ? body.connection.lastPing : 0) + " ms"
                color: Theme.brand
                font.pixelSize: Theme.bodySize
            }
        }
    }

    Rectangle {
        id: serverBar
        objectName: "serverListBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 56
        color: Theme.brand
        Text {
            anchors.centerIn: parent
            text: " انتخاب لوکیشن سرور "
            color: Theme.textOnBrand
            font.pixelSize: Theme.bodySize
        }
        MouseArea {
            anchors.fill: parent
            onClicked: if (body.connection) body.connection.openServerList()
        }
    }

    Connections {
        target: body.connection
        function onCollapseSheetRequested() { body.collapseSheet() }
    }
}
