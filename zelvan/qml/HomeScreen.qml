import QtQuick
import QtQuick.Controls
import Zelvan.Client

// A stand-in for the home screen until it is built: it only says where the user is.
Item {
    id: page
    objectName: "homeScreen"

    required property AppContext context
    property QtObject state: null

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Column {
        anchors.centerIn: parent
        spacing: 12 * Sizing.widthFactor

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "زلوان"
            font.pixelSize: 28 * Sizing.widthFactor
            font.bold: true
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "صفحه اصلی به زودی"
            font.pixelSize: 16 * Sizing.widthFactor
            color: "#555555"
        }
    }
}
