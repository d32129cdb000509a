import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The splash screen: the service's logo and name while the account details load.
Rectangle {
    id: page
    objectName: "splashScreen"

    required property AppContext context
    property alias state: splashState

    color: "#0d47a1"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    SplashState {
        id: splashState
        context: page.context
    }

    Canvas {
        id: header
        width: parent.width
        height: 400
        onWidthChanged: requestPaint()
        onAvailableChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const p = MyClipper.getClip(Qt.size(width, height))
            const gradient = ctx.createLinearGradient(0, 0, width, height)
            gradient.addColorStop(0, "#1976d2")
            gradient.addColorStop(1, "#64b5f6")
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

    Column {
        anchors.centerIn: parent
        spacing: 16

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 200

            Image {
                id: logo
                objectName: "logoImage"
                anchors.fill: parent
                source: splashState.appLogo
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
            BusyIndicator {
                anchors.centerIn: parent
                running: logo.status === Image.Loading
                visible: running
            }
            // No link, or one that cannot be loaded: a plain ring keeps the layout in place.
            Rectangle {
                anchors.fill: parent
                visible: logo.status === Image.Null || logo.status === Image.Error
                radius: width / 2
                color: "transparent"
                border.color: "white"
                border.width: 3
            }
        }

        Label {
            objectName: "appNameLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: splashState.appName
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
    }

    Item {
        id: bottomArea
        anchors.bottom: parent.bottom
        width: parent.width
        height: parent.height / 5

        Column {
            anchors.centerIn: parent
            spacing: 10
            visible: splashState.waiting

            BusyIndicator {
                objectName: "waitSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible
                palette.dark: "white"
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "... لطفا صبر کنید"
                color: "white"
                font.pixelSize: 15
            }
        }
    }
}
