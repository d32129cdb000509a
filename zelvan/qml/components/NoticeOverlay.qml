import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The service's notice with its link, "never again" and close buttons.
OverlayCard {
    id: notice
    objectName: "noticeOverlay"

    required property HomeState home
    readonly property HomeAccount account: home.account
    readonly property AccountFacts facts: account ? account.facts : null

    visible: account !== null && account.showUserNotice

    BackendText {
        objectName: "noticeTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: notice.facts ? notice.facts.noticeTitle : ""
        font.pixelSize: Theme.titleSize
        font.bold: true
    }
    BackendText {
        objectName: "noticeText"
        width: parent.width
        horizontalAlignment: Text.AlignLeft // the card mirrors its layout: this is the right edge
        text: notice.facts ? notice.facts.noticeText : ""
        font.pixelSize: Theme.bodySize
    }

    buttons: [
        Button {
            objectName: "noticeLinkButton"
            visible: notice.facts !== null && notice.facts.noticeLinkShown
            text: "باز کردن لینک"
            flat: true
            onClicked: notice.account.openNoticeLink()
        },
        Button {
            objectName: "neverShowNoticeButton"
            text: "دیگر نشان نده"
            flat: true
            onClicked: notice.account.neverShowNotice()
        },
        Button {
            objectName: "closeNoticeButton"
            text: "بستن"
            flat: true
            onClicked: notice.account.closeNotice()
        }
    ]
}
