import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The service's news: one card per item, marked red or grey; a tap shows the whole text.
ListScreenFrame {
    id: page
    objectName: "newsScreen"

    required property AppContext context
    property alias state: newsState

    listState: newsState
    title: "اخبار"
    listSpacing: 10

    NewsState {
        id: newsState
        context: page.context
    }

    delegate: Rectangle {
        id: card
        required property var modelData
        required property int index
        readonly property color mark: modelData.main ? "#e53935" : "#9e9e9e"

        objectName: "newsCard" + index
        width: ListView.view.width
        height: cardColumn.implicitHeight + 24
        radius: 10
        color: Theme.surface
        clip: true

        // The screen mirrors its layout: "left" here is the card's right edge.
        Rectangle {
            objectName: "newsStripe"
            anchors.left: parent.left
            width: 6
            height: parent.height
            color: card.mark
        }
        Row {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            // Mirrored: the icon at the start, on the right, the texts to its left.
            layoutDirection: Qt.LeftToRight

            Text {
                textFormat: Text.PlainText
                objectName: "newsMark"
                text: "✉"
                color: card.mark
                font.pixelSize: 22
            }
            Column {
                id: cardColumn
                objectName: "newsTexts"
                width: parent.width - 40
                spacing: 4
                BackendText {
                    objectName: "newsTitle"
                    width: parent.width
                    text: card.modelData.title
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                }
                BackendText {
                    width: parent.width
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: card.modelData.text
                    font.pixelSize: Theme.smallSize
                    color: Theme.textMuted
                }
                // A date reads left to right on its own; the line still starts at the texts' right edge.
                Row {
                    objectName: "newsDateLine"
                    anchors.left: parent.left
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        objectName: "newsClock"
                        text: "🕒"
                        font.pixelSize: Theme.smallSize
                        color: Theme.textMuted
                    }
                    BackendText {
                        objectName: "newsDate"
                        wrapMode: Text.NoWrap
                        text: card.modelData.date
                        font.pixelSize: Theme.smallSize
                        color: Theme.textMuted
                    }
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                newsDialog.heading = card.modelData.title
                newsDialog.body = card.modelData.text
                newsDialog.open()
            }
        }
    }

    Dialog {
        id: newsDialog
        objectName: "newsDialog"
        property string heading
        property string body
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 360, 400)
        modal: true

        Column {
            width: parent.width
            spacing: 10
            BackendText {
                width: parent.width
                text: newsDialog.heading
                font.pixelSize: Theme.titleSize
                font.bold: true
            }
            MenuSeparator { width: parent.width }
            BackendText {
                width: parent.width
                text: newsDialog.body
                font.pixelSize: Theme.bodySize
            }
        }
        footer: DialogButtonBox {
            Button {
                text: "بستن"
                flat: true
                onClicked: newsDialog.close()
            }
        }
    }
}
