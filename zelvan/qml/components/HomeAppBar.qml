import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The home screen's app bar: the news button with its badge at the start (left), the lightning and the
// service name in the middle, the drawer button at the end (right). The window reads left to right, so
// the bar does not take the screen's right-to-left mirroring.
Item {
    id: bar

    required property HomeState home
    signal drawerRequested()

    height: 56
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    ToolButton {
        id: newsButton
        objectName: "newsButton"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: "🔔"
        font.pixelSize: 20
        palette.buttonText: Theme.textOnBrand
        onClicked: bar.home.pushRequested("NewsScreen")

        // Always shows the count, 0 included: the total of the service's news, not the unread ones.
        Rectangle {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 4
            width: Math.max(18, badgeText.implicitWidth + 8)
            height: 18
            radius: 9
            color: Theme.error

            Text {
                textFormat: Text.PlainText
                id: badgeText
                objectName: "newsBadge"
                anchors.centerIn: parent
                text: bar.home.account ? String(bar.home.account.newsCount) : "0"
                color: Theme.textOnBrand
                font.pixelSize: 11
                font.bold: true
            }
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: 6

        Text {
            textFormat: Text.PlainText
            text: "⚡"
            color: Theme.amber
            font.pixelSize: Theme.titleSize
            anchors.verticalCenter: parent.verticalCenter
        }
        BackendText {
            objectName: "appNameText"
            width: Math.min(implicitWidth, bar.width - 140)
            text: bar.home.account ? bar.home.account.facts.appName : ""
            color: Theme.textOnBrand
            font.pixelSize: Theme.titleSize
            font.bold: true
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    ToolButton {
        objectName: "drawerButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: "☰"
        font.pixelSize: 20
        palette.buttonText: Theme.textOnBrand
        onClicked: bar.drawerRequested()
    }
}
