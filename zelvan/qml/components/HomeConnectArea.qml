import QtQuick
import Zelvan
import Zelvan.Client

// The connect area: the connect button, the public-IP line, the connection pill, the connection time
// and the plan line. Its look follows the stored connected flag.
Item {
    id: area

    required property HomeState home
    readonly property HomeConnection connection: home.connection
    readonly property bool connectedLook: connection ? connection.connectedLook : false

    Column {
        anchors.centerIn: parent
        spacing: 8

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150; height: 150

            // The green glow pulses while connected and rests otherwise. Its brightness steps only where
            // the eye sees a change (see GlowPulse), and not at all while the window cannot be seen: each
            // step repaints part of the window in software, which is most of the connected client's cost.
            GlowPulse {
                id: pulse
                objectName: "glowPulse"
                pulsing: area.connectedLook
                period: 1500
                // Four levels from faint to full: four repaints a second. Each repaint costs about a
                // millisecond whatever it changes (the wake-ups and the round trip to the display server
                // outweigh the drawing), so the count of steps is the glow's cost.
                steps: 3
            }
            Rectangle {
                id: glow
                objectName: "glow"
                anchors.centerIn: parent
                width: 150; height: 150; radius: 75
                color: "transparent"
                border.width: 6
                border.color: "#C800FF64"
                opacity: pulse.brightness
                visible: opacity > 0
            }

            Rectangle {
                id: connectButton
                objectName: "connectButton"
                anchors.centerIn: parent
                width: 132; height: 132; radius: width / 2
                color: area.connectedLook ? "#B6184980" : "#F0FFFFFF"
                Behavior on color { ColorAnimation { duration: 2000 } }

                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: area.connectedLook ? "⚡" : "▣"
                        color: area.connectedLook ? "white" : "#1565C0"
                        font.pixelSize: 28
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: area.connectedLook ? "قطع اتصال" : "اتـصـال"
                        color: area.connectedLook ? "white" : "#1565C0"
                        font.pixelSize: Theme.titleSize
                        font.bold: true
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (area.connection) area.connection.press()
                }
            }
        }

        BackendText {
            objectName: "ipLine"
            anchors.horizontalCenter: parent.horizontalCenter
            text: " " + (area.home.publicIp && area.connection ? area.connection.abbreviateIP(area.home.publicIp.query) : "") + " "
            color: Theme.textOnBrand
            font.pixelSize: Theme.bodySize
            wrapMode: Text.NoWrap
        }

        Rectangle {
            objectName: "connectionPill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: pillText.implicitWidth + 28; height: 30; radius: 15
            color: connectButton.color
            Text {
                textFormat: Text.PlainText
                id: pillText
                objectName: "pillText"
                anchors.centerIn: parent
                text: area.connectedLook ? "اتصال برقرار است" : "اتصال برقرار نیست"
                color: area.connectedLook ? "white" : "#1565C0"
                font.pixelSize: Theme.smallSize
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "durationText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: area.home.traffic ? area.home.traffic.durationText : ""
            color: Theme.textOnBrand
            font.pixelSize: Theme.bodySize
        }

        Text {
            textFormat: Text.PlainText
            objectName: "planLine"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property bool highlighted: area.home.account ? area.home.account.highlightSubscription : false
            text: area.home.account ? area.home.account.subscriptionText : ""
            color: highlighted ? "#FFCA28" : "white"
            font.pixelSize: Theme.smallSize
        }
    }
}
