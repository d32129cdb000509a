import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The frequently asked questions: one tile per question, opened and closed by a tap to show its answer.
ListScreenFrame {
    id: page
    objectName: "questionsScreen"

    required property AppContext context
    property alias state: questionsState

    listState: questionsState
    title: "سوالات متداول"
    listSpacing: 6

    QuestionsState {
        id: questionsState
        context: page.context
    }

    delegate: Rectangle {
        id: tile
        required property var modelData
        required property int index
        property bool open: false

        objectName: "questionTile" + index
        width: ListView.view.width
        height: tileColumn.implicitHeight + 24
        radius: 8
        color: Theme.surface

        Column {
            id: tileColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            Row {
                width: parent.width
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    text: tile.open ? "▾" : "◂"
                    color: Theme.brand
                    font.pixelSize: Theme.bodySize
                }
                BackendText {
                    objectName: "questionTitle"
                    width: parent.width - 24
                    text: tile.modelData.title
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                }
            }
            BackendText {
                objectName: "questionAnswer"
                width: parent.width
                visible: tile.open
                text: tile.modelData.text
                font.pixelSize: Theme.smallSize
                color: Theme.textMuted
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tile.open = !tile.open
        }
    }
}
