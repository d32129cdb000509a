import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The end drawer of the home screen: the account's facts, the service's links, the version check, the
// questions, sign-out and close, each of the last two behind a confirmation.
Drawer {
    id: drawer

    required property HomeState home
    readonly property HomeAccount account: home.account
    readonly property AccountFacts facts: account ? account.facts : null

    // The window reads left to right: its end is the right edge.
    edge: Qt.RightEdge
    width: Math.min(320, parent ? parent.width * 0.8 : 320)

    component FactRow: Item {
        id: row
        property string label
        property string value
        property color valueColor: Theme.textMuted
        property string valueName
        width: parent ? parent.width : 0
        height: Math.max(labelText.implicitHeight, valueText.implicitHeight) + 14

        Text {
            textFormat: Text.PlainText
            id: labelText
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            font.pixelSize: Theme.smallSize
            color: Theme.textMuted
        }
        BackendText {
            id: valueText
            objectName: row.valueName
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.width - labelText.implicitWidth - 48)
            horizontalAlignment: Text.AlignRight
            text: row.value
            font.pixelSize: Theme.smallSize
            font.bold: true
            color: row.valueColor
        }
    }

    component Entry: ItemDelegate {
        id: entry
        property string subtitle
        property string glyph
        width: parent ? parent.width : 0
        contentItem: Row {
            spacing: 12
            Text {
                textFormat: Text.PlainText
                text: entry.glyph
                font.pixelSize: 20
                color: Theme.brand
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                width: entry.availableWidth - 40
                BackendText {
                    width: parent.width
                    text: entry.text
                    font.pixelSize: Theme.bodySize
                    color: "#222222"
                }
                BackendText {
                    width: parent.width
                    text: entry.subtitle
                    font.pixelSize: Theme.smallSize
                    color: Theme.textMuted
                }
            }
        }
    }

    component Wave: Rectangle {
        width: parent ? parent.width : 0
        height: 18
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.brandLight }
            GradientStop { id: waveStop; position: 0.5; color: Theme.brandDark }
            GradientStop { position: 1; color: Theme.brandLight }
        }
        SequentialAnimation {
            running: drawer.visible
            loops: Animation.Infinite
            NumberAnimation { target: waveStop; property: "position"; from: 0.2; to: 0.8; duration: 1800 }
            NumberAnimation { target: waveStop; property: "position"; from: 0.8; to: 0.2; duration: 1800 }
        }
    }

    contentItem: Item {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Column {
            id: header
            width: parent.width
            spacing: 8
            topPadding: 24

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 84
                height: 84
                radius: 42
                color: Theme.brandPale
                clip: true
                Image {
                    objectName: "drawerLogo"
                    anchors.fill: parent
                    source: drawer.facts ? drawer.facts.appLogo : ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
            }
            BackendText {
                objectName: "drawerAppName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: drawer.facts ? drawer.facts.appName : ""
                font.pixelSize: Theme.titleSize
                font.bold: true
                color: Theme.brandDark
            }
            Wave {}
        }

        ListView {
            objectName: "drawerList"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            model: 1
            delegate: Column {
                width: ListView.view.width

                FactRow {
                    label: "نام کاربری : "
                    value: drawer.facts ? drawer.facts.username : ""
                    valueName: "drawerUsername"
                }
                FactRow {
                    label: "بسته فعال : "
                    value: drawer.facts ? drawer.facts.subscription : ""
                    valueName: "drawerSubscription"
                }
                FactRow {
                    label: "مانده حجم : "
                    value: drawer.facts ? drawer.facts.full + " گیگ" : ""
                    valueName: "drawerFull"
                }
                FactRow {
                    label: "روز های باقی مانده : "
                    value: drawer.facts ? drawer.facts.days + " روز " : ""
                    valueName: "drawerDays"
                }
                FactRow {
                    label: "تاریخ پایان اشتراک : "
                    value: drawer.facts ? drawer.facts.endDate : ""
                    valueName: "drawerEndDate"
                }
                FactRow {
                    readonly property bool active: drawer.account !== null && drawer.account.accountActive
                    label: "وضعیت اکانت : "
                    value: active ? "فعال" : "مسدود"
                    valueColor: active ? Theme.success : Theme.error
                    valueName: "drawerAccountState"
                }
                MenuSeparator { width: parent.width }
                Entry {
                    objectName: "versionEntry"
                    text: "بررسی نسخه جدید"
                    subtitle: " دریافت آخرین نسخه اپلیکیشن"
                    glyph: "⟳"
                    onClicked: drawer.account.checkForUpdate()
                }
                Entry {
                    objectName: "buyEntry"
                    visible: drawer.facts !== null && drawer.facts.buyShown
                    height: visible ? implicitHeight : 0
                    text: drawer.facts ? drawer.facts.titleBuy : ""
                    subtitle: drawer.facts ? drawer.facts.nameBuy : ""
                    glyph: "🛒"
                    onClicked: drawer.account.openStoredLink("buy")
                }
                Entry {
                    objectName: "supportEntry"
                    visible: drawer.facts !== null && drawer.facts.supportShown
                    height: visible ? implicitHeight : 0
                    text: drawer.facts ? drawer.facts.titleSupport : ""
                    subtitle: drawer.facts ? drawer.facts.nameSupport : ""
                    glyph: "🎧"
                    onClicked: drawer.account.openStoredLink("support")
                }
                Entry {
                    objectName: "questionsEntry"
                    text: "سوالات متداول"
                    subtitle: "توضیحات بیشتر درباره برنامه"
                    glyph: "?"
                    onClicked: {
                        drawer.close()
                        drawer.home.pushRequested("QuestionsScreen")
                    }
                }
                Entry {
                    objectName: "signOutEntry"
                    text: "خروج از حساب"
                    subtitle: "برای خروج از اکانت کلیک کنید"
                    glyph: "⎋"
                    onClicked: signOutDialog.open()
                }
                MenuSeparator { width: parent.width }
                Entry {
                    objectName: "closeEntry"
                    text: "بستن برنامه"
                    subtitle: "برای بستن برنامه کلیک کنید"
                    glyph: "⏻"
                    onClicked: closeAppDialog.open()
                }
                Wave {}
                Row {
                    spacing: 8
                    padding: 16
                    Text {
                        textFormat: Text.PlainText
                        text: "✔"
                        color: Theme.success
                        font.pixelSize: Theme.smallSize
                    }
                    BackendText {
                        objectName: "drawerVersionLine"
                        wrapMode: Text.NoWrap
                        text: " نسخه برنامه " + (drawer.facts ? drawer.facts.version : "")
                        font.pixelSize: Theme.smallSize
                        color: Theme.textMuted
                    }
                }
            }
        }
    }

    // Stays open while the request runs, and after a refused sign-out until "خیر"; another try starts
    // from a new opening.
    ConfirmationDialog {
        id: signOutDialog
        objectName: "signOutDialog"
        title: "خروج حساب"
        question: "آیا مطمئن هستید که میخواهید از اکانت خارج شوید؟"
        buttonPrefix: "signOut"
        onConfirmed: drawer.account.confirmLogout()
    }

    Connections {
        target: drawer.account
        function onSignedOut() {
            signOutDialog.close()
            drawer.close()
        }
        // A refused or failed sign-out leaves the dialog open for another try.
        function onSigningOutChanged() {
            if (!drawer.account.signingOut)
                signOutDialog.rearm()
        }
    }

    // Stays open until the process ends.
    ConfirmationDialog {
        id: closeAppDialog
        objectName: "closeAppDialog"
        title: "خروج برنامه"
        question: "آیا مطمئن هستید که میخواهید برنامه را ببندید؟"
        buttonPrefix: "closeApp"
        onConfirmed: drawer.account.quitApplication()
    }
}
