import QtQuick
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

            // The green glow pulses while connected and rests otherwise.
            Rectangle {
                id: glow
                anchors.centerIn: parent
                width: 150; height: 150; radius: 75
                color: "transparent"
                border.width: 6
                border.color: "#C800FF64"
                opacity: 0

                // One pulse every 1500 ms, stepped at 12 frames a second rather than animated at the
                // display's rate: the glow stays on for the whole connection, and redrawing the window 60
                // times a second in software cost the idle client about 5 % of a core. It rests while the
                // window is hidden in the tray or minimised.
                property int phaseMs: 0
                Timer {
                    interval: 83
                    repeat: true
                    running: area.connectedLook && area.Window.window !== null
                             && area.Window.window.visibility !== Window.Hidden
                             && area.Window.window.visibility !== Window.Minimized
                    onTriggered: {
                        glow.phaseMs = (glow.phaseMs + interval) % 1500
                        glow.opacity = 0.2 + 0.8 * (1 - Math.abs(glow.phaseMs - 750) / 750)
                    }
                    onRunningChanged: if (!running) { glow.opacity = 0; glow.phaseMs = 0 }
                }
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
