import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The home screen below the app bar: the connect area, the account bar, the traffic panel, the bottom
// sheet with the chosen server and, at the bottom, the server-list bar. Left and right here are places
// on the screen, so the screen's mirroring stops at this item; Persian texts set their own direction.
Item {
    id: body

    required property HomeState home
    readonly property HomeConnection connection: home.connection
    readonly property HomeTraffic traffic: home.traffic
    readonly property bool connectedLook: connection ? connection.connectedLook : false
    readonly property alias sheetExpanded: sheet.expanded

    function collapseSheet() { sheet.snapTo(false) }

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    component TrafficHalf: Column {
        property alias valueName: valueText.objectName
        property alias value: valueText.text
        property alias label: labelText.text
        width: trafficPanel.width / 2
        Text {
            textFormat: Text.PlainText
            id: valueText
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.textOnBrand
            font.pixelSize: Theme.titleSize
            font.bold: true
            wrapMode: Text.NoWrap
        }
        Text {
            textFormat: Text.PlainText
            id: labelText
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.textOnBrand
            font.pixelSize: Theme.smallSize
        }
    }

    // The area the sheet moves in: everything between the app bar and the server-list bar.
    readonly property real sheetArea: serverBar.y

    HomeConnectArea {
        id: connectArea
        anchors.top: parent.top
        anchors.bottom: accountBar.top
        anchors.bottomMargin: 8
        width: parent.width
        home: body.home
    }

    Rectangle {
        id: accountBar
        objectName: "accountBar"
        anchors.bottom: trafficPanel.top
        anchors.bottomMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 32
        height: 40
        radius: 12
        color: body.connection ? body.connection.accountColor : "#E62727"

        Text {
            textFormat: Text.PlainText
            objectName: "accountDays"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width / 2 - 16
            text: "اکانت " + (body.connection ? body.connection.storedDays : "") + " روزه "
            horizontalAlignment: Text.AlignLeft
            color: "white"
            elide: Text.ElideRight
            font.pixelSize: Theme.smallSize
        }
        Text {
            textFormat: Text.PlainText
            objectName: "accountLine"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width / 2 - 16
            text: body.connection ? body.connection.accountText : ""
            horizontalAlignment: Text.AlignRight
            color: "white"
            elide: Text.ElideLeft
            wrapMode: Text.NoWrap
            font.pixelSize: Theme.smallSize
        }
    }

    Row {
        id: trafficPanel
        objectName: "trafficPanel"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: serverBar.height + 56 + 4
        width: parent.width
        TrafficHalf {
            valueName: "downloadText"
            value: body.traffic ? body.traffic.downloadText : ""
            label: "دانلود"
        }
        TrafficHalf {
            valueName: "uploadText"
            value: body.traffic ? body.traffic.uploadText : ""
            label: "آپلود"
        }
    }

    HomeSheet {
        id: sheet
        area: body.sheetArea
        width: parent.width
        connection: body.connection
    }

    Rectangle {
        id: serverBar
        objectName: "serverListBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 56
        color: Theme.brandDark
        Rectangle {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 28; height: 28; radius: 14
            color: "white"
            Text { anchors.centerIn: parent; text: "←"; color: Theme.brand; font.pixelSize: Theme.bodySize }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                textFormat: Text.PlainText
                text: " انتخاب لوکیشن سرور "
                color: Theme.textOnBrand
                font.pixelSize: Theme.bodySize
            }
            Text { text: "📍"; color: Theme.textOnBrand; font.pixelSize: Theme.bodySize }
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
