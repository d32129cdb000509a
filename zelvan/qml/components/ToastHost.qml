import QtQuick

// Toasts at the top of the window in four styles, each dismissed after durationMs. They never take
// the input away from the screen below.
Item {
    id: host

    property int durationMs: 3000

    function show(style, text) {
        toastModel.append({ toastStyle: style, toastText: text })
    }

    function colourOf(style) {
        switch (style) {
        case "success": return "#2e7d32"
        case "warning": return "#ef6c00"
        case "error": return "#c62828"
        default: return "#1565c0"
        }
    }

    ListModel { id: toastModel }

    Column {
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 420)
        spacing: 8

        Repeater {
            model: toastModel
            delegate: Rectangle {
                id: toast
                objectName: "toast"
                required property int index
                required property string toastStyle
                required property string toastText
                property alias text: label.text

                width: parent.width
                height: label.implicitHeight + 24
                radius: 10
                color: host.colourOf(toastStyle)
                opacity: 0.96

                Text {
                    textFormat: Text.PlainText
                    id: label
                    anchors.fill: parent
                    anchors.margins: 12
                    text: toast.toastText
                    color: "#ffffff"
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    LayoutMirroring.enabled: true
                }

                Timer {
                    interval: host.durationMs
                    running: true
                    onTriggered: toastModel.remove(toast.index)
                }
            }
        }
    }
}
