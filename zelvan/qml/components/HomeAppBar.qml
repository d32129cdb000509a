import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The home screen's app bar: the service name, the news button with its badge, the drawer button.
Item {
    id: bar

    required property HomeState home
    signal drawerRequested()

    height: 56

    ToolButton {
        objectName: "drawerButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: "☰"
        palette.buttonText: Theme.textOnBrand
        onClicked: bar.drawerRequested()
    }
}
