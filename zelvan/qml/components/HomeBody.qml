import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The home screen below the app bar: the connect area, the account line, the traffic panel and the
// bottom sheet with the chosen server.
Item {
    id: body

    required property HomeState home

    BackendText {
        objectName: "ipLine"
        anchors.centerIn: parent
        text: body.home.publicIp ? body.home.publicIp.query : ""
        color: Theme.textOnBrand
        font.pixelSize: Theme.bodySize
    }
}
