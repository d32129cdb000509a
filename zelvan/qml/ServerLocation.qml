import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The server list: four views over one state. "online" is the list with its controls, "loadingWidget"
// and "offline" wait for a list (the second also shows a blocked account's rows), "loading" is the
// automatic choice at work. Every view has a way back.
Rectangle {
    id: page
    objectName: "serverLocation"

    required property AppContext context
    property alias state: serverState

    color: Theme.brand
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    ServerLocationState {
        id: serverState
        context: page.context
    }

    readonly property string view: serverState.viewName

    component BackButton: Rectangle {
        signal pressed()
        width: 140
        height: 44
        radius: 22
        color: "#ffffff"
        Label {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "بازگشت"
            color: Theme.brand
            font.pixelSize: Theme.bodySize
            font.bold: true
        }
        MouseArea {
            anchors.fill: parent
            onClicked: parent.pressed()
        }
    }

    component IconButton: Rectangle {
        id: iconButton
        property string glyph
        signal pressed()
        width: 40
        height: 40
        radius: 20
        color: iconArea.pressed ? Qt.rgba(1, 1, 1, 0.2) : "transparent"
        Label {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: iconButton.glyph
            color: "#ffffff"
            font.pixelSize: 22
            font.bold: true
        }
        MouseArea {
            id: iconArea
            anchors.fill: parent
            onClicked: iconButton.pressed()
        }
    }

    component WideButton: Rectangle {
        id: wide
        property string label
        property color fromColour
        property color toColour
        signal pressed()
        height: 48
        radius: 24
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: wide.fromColour }
            GradientStop { position: 1; color: wide.toColour }
        }
        Label {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: wide.label
            color: "#ffffff"
            font.pixelSize: Theme.bodySize
            font.bold: true
        }
        MouseArea {
            anchors.fill: parent
            onClicked: wide.pressed()
        }
    }

    // The rows, shared by "online" (under its controls) and "offline" (alone). Only the rows on screen
    // are built, so a long list costs what one screenful costs.
    ListView {
        id: serverList
        objectName: "serverList"
        visible: page.view === "online" || page.view === "offline"
        anchors.fill: parent
        anchors.margins: 8
        anchors.bottomMargin: page.view === "offline" ? offlineBack.height + 24 : 8
        clip: true
        spacing: 4
        reuseItems: true
        model: serverState.servers
        boundsBehavior: Flickable.StopAtBounds
        header: page.view === "online" ? onlineControls : null

        // One scrolling column that starts with its heading: every opening and every new list shows it
        // from the top. Left alone, the view keeps the offset of the rows it showed before the heading
        // came in, or before the reload.
        function showFromTop() {
            if (visible)
                positionViewAtBeginning()
        }
        onHeaderItemChanged: Qt.callLater(showFromTop)
        onVisibleChanged: Qt.callLater(showFromTop)
        Connections {
            target: serverState.servers
            function onModelReset() { Qt.callLater(serverList.showFromTop) }
        }

        delegate: ServerRow {
            required property int index
            required property var model
            objectName: "serverRow" + index
            width: ListView.view.width
            name: model.name
            locations: model.locations
            title: model.title
            image: model.image
            delayKind: model.delayKind
            delayText: model.delayText
            ownOperator: model.ownOperator
            onTapped: serverState.tapRow(index)
        }
    }

    Component {
        id: onlineControls

        Column {
            width: serverList.width
            spacing: 10
            bottomPadding: 10

            Item {
                width: parent.width
                height: 48

                IconButton {
                    objectName: "backButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "→"
                    onPressed: serverState.back()
                }
                Label {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: "لوکیشن سرورها"
                    color: "#ffffff"
                    font.pixelSize: Theme.titleSize
                    font.bold: true
                }
                IconButton {
                    objectName: "refreshButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "⟳"
                    onPressed: serverState.refresh()
                }
            }

            WideButton {
                objectName: "autoSelectButton"
                width: parent.width
                label: "انتخاب خودکار بهترین سرور"
                fromColour: "#43a047"
                toColour: "#1b5e20"
                onPressed: serverState.startAutoSelect()
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Rectangle { width: 50; height: 1; color: "#ffffff"; opacity: 0.6; anchors.verticalCenter: parent.verticalCenter }
                Label { text: "↓"; color: "#ffffff" }
                Label { text: "انتخاب دستی سرور بصورت دلخواه "; color: "#ffffff"; font.pixelSize: Theme.smallSize }
                Label { text: "↓"; color: "#ffffff" }
                Rectangle { width: 50; height: 1; color: "#ffffff"; opacity: 0.6; anchors.verticalCenter: parent.verticalCenter }
            }

            WideButton {
                objectName: "speedTestButton"
                width: parent.width
                label: serverState.speedTestIdle ? "شروع تست سرعت سرورها" : ""
                fromColour: "#fb8c00"
                toColour: "#e65100"
                onPressed: serverState.startSpeedTest()

                LoadingRing {
                    objectName: "speedTestSpinner"
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    strokeWidth: 3
                    visible: !serverState.speedTestIdle
                }
            }
        }
    }

    BackButton {
        id: offlineBack
        objectName: "offlineBackButton"
        visible: page.view === "offline"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        onPressed: serverState.back()
    }

    // Waiting for a list after one was shown earlier in this run.
    Column {
        visible: page.view === "loadingWidget"
        anchors.centerIn: parent
        spacing: 20

        LoadingRing {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            running: parent.visible
        }
        Label {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "در حال بارگزاری سرورها ... 😌"
            color: "#ffffff"
            font.pixelSize: Theme.bodySize
        }
        BackButton {
            objectName: "waitingBackButton"
            anchors.horizontalCenter: parent.horizontalCenter
            onPressed: serverState.back()
        }
    }

    // Choosing a server.
    Column {
        visible: page.view === "loading"
        anchors.centerIn: parent
        spacing: 20

        Row {
            id: dots
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            property int lit: 0
            Repeater {
                model: 3
                Rectangle {
                    required property int index
                    width: 14
                    height: 14
                    radius: 7
                    color: "#ffffff"
                    opacity: dots.lit === index ? 1 : 0.35
                    y: index === 1 ? -10 : 0
                }
            }
            Timer {
                interval: 300
                repeat: true
                running: dots.visible
                onTriggered: dots.lit = (dots.lit + 1) % 3
            }
        }
        Label { text: " " }
        Label {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "در حال انتخاب بهترین سرور ..."
            color: "#ffffff"
            font.pixelSize: Theme.bodySize
        }
        BackButton {
            objectName: "choosingBackButton"
            anchors.horizontalCenter: parent.horizontalCenter
            onPressed: serverState.back()
        }
    }
}
