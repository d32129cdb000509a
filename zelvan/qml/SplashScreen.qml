import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The splash screen: the service's logo and name while the account details load.
Rectangle {
    id: page
    objectName: "splashScreen"

    required property AppContext context
    property alias state: splashState

    color: Theme.brandDark
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    SplashState {
        id: splashState
        context: page.context
    }

    CurvedHeader {
        id: header
        width: parent.width
        height: 400
        fromColor: Theme.brandMid
        toColor: Theme.brandPale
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
                border.color: Theme.textOnBrand
                border.width: 3
            }
        }

        BackendText {
            objectName: "appNameLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: splashState.appName
            color: Theme.textOnBrand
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
                palette.dark: Theme.textOnBrand
            }
            Label {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: "... لطفا صبر کنید"
                color: Theme.textOnBrand
                font.pixelSize: 15
            }
        }
    }
}
