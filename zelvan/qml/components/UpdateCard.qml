import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The update card that both update overlays show: the new version, the service's logo and the download
// button; the offer adds its own buttons after it.
OverlayCard {
    id: card

    required property HomeState home
    readonly property AccountFacts facts: home.account ? home.account.facts : null
    /// The offer can be put off with "بعدا"; the forced update cannot.
    property bool canPutOff: false

    Text {
        textFormat: Text.PlainText
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "💎آپدیت جدید💎"
        font.pixelSize: Theme.titleSize
        font.bold: true
        color: Theme.brandDark
    }

    Row {
        width: parent.width
        spacing: 12
        layoutDirection: Qt.RightToLeft

        Rectangle {
            width: 56
            height: 56
            radius: 28
            color: Theme.brandPale
            clip: true
            Image {
                anchors.fill: parent
                source: card.facts ? card.facts.appLogo : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }
        Column {
            width: parent.width - 68
            spacing: 6
            BackendText {
                objectName: "updateVersionLine"
                width: parent.width
                horizontalAlignment: Text.AlignLeft // mirrored with the card: the right edge
                text: "📣  نسخه " + (card.facts ? card.facts.version : "") + " در دسترس است 📣"
                font.pixelSize: Theme.bodySize
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignLeft // mirrored with the card: the right edge
                wrapMode: Text.WordWrap
                text: "برای استفاده از اپلیکیشن لازم است اپدیت کنید"
                font.pixelSize: Theme.smallSize
                color: Theme.textMuted
            }
        }
    }

    buttons: [
        Button {
            objectName: "downloadUpdateButton"
            text: "دانلود نسخه جدید"
            highlighted: true
            onClicked: card.home.account.openStoredLink("linkWin")
        },
        Button {
            objectName: "laterButton"
            visible: card.canPutOff
            text: "بعدا"
            flat: true
            onClicked: card.home.account.dismissUpdateOffer()
        }
    ]
}
