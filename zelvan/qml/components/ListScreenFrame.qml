import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The frame of the news and questions screens: the back arrow and title, and the list in a
// pull-to-refresh control, with the spinner, the error text and its retry button by the state's status.
Rectangle {
    id: frame

    required property ListScreenState listState
    property string title
    property alias delegate: list.delegate
    property alias listSpacing: list.spacing

    color: Theme.brandDark
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Item {
        id: appBar
        width: parent.width
        height: 56

        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "→"
            font.pixelSize: 22
            palette.buttonText: Theme.textOnBrand
            onClicked: frame.listState.popRequested()
        }
        Text {
            textFormat: Text.PlainText
            objectName: "screenTitle"
            anchors.centerIn: parent
            text: frame.title
            color: Theme.textOnBrand
            font.pixelSize: Theme.titleSize
            font.bold: true
        }
    }

    Item {
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        ListView {
            id: list
            objectName: "itemList"
            anchors.fill: parent
            anchors.margins: 12
            clip: true
            model: frame.listState.items
            visible: frame.listState.apiStatusText === "ApiStatus.sucess"
            // Pulling the list down past the top reloads it.
            onDragEnded: if (contentY < originY - 64) frame.listState.getNews(true)
        }

        BusyIndicator {
            objectName: "loadingSpinner"
            anchors.centerIn: parent
            running: visible
            visible: frame.listState.apiStatusText === "ApiStatus.loading"
        }

        BusyIndicator {
            objectName: "refreshIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 16
            width: 36
            height: 36
            running: visible
            visible: frame.listState.apiStatusText === "ApiStatus.refresh"
        }

        Column {
            anchors.centerIn: parent
            spacing: 12
            visible: frame.listState.apiStatusText === "ApiStatus.error"

            Text {
                textFormat: Text.PlainText
                objectName: "errorText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "لیست خالی است"
                color: Theme.textOnBrand
                font.pixelSize: Theme.bodySize
            }
            Button {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "رفرش کنید"
                highlighted: true
                onClicked: frame.listState.getNews()
            }
        }
    }
}
