import QtQuick
import QtQuick.Controls

// A yes/no question in the middle of the window, dismissed by "خیر", Escape or a click outside it. The
// buttons read right to left, "خیر" first. "بله" may leave the dialog open while its action runs (a
// sign-out request, the quit sequence), so it acts once: a second press must not start the action a second
// time. An action that ends and leaves the dialog open to try again calls rearm().
Dialog {
    id: confirmation

    property string question
    // The buttons are named <buttonPrefix>YesButton and <buttonPrefix>NoButton.
    property string buttonPrefix

    // "بله", once per opening.
    signal confirmed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The question wraps within this width; the box is as wide as the question and its padding.
    readonly property real questionWidth: Math.min(parent ? parent.width - 96 : 312, 312)
    width: questionWidth + leftPadding + rightPadding

    function confirm() {
        if (d.answered)
            return
        d.answered = true
        confirmation.confirmed()
    }

    // "بله" may act again: the action it started has ended without closing the dialog.
    function rearm() {
        d.answered = false
    }

    onAboutToShow: rearm()

    QtObject {
        id: d
        property bool answered: false
    }

    Label {
        objectName: confirmation.buttonPrefix + "Question"
        textFormat: Text.PlainText
        width: confirmation.questionWidth
        text: confirmation.question
        wrapMode: Text.WordWrap
    }

    footer: DialogButtonBox {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        Button {
            objectName: confirmation.buttonPrefix + "NoButton"
            text: "خیر"
            flat: true
            onClicked: confirmation.close()
        }
        Button {
            objectName: confirmation.buttonPrefix + "YesButton"
            text: "بله"
            flat: true
            onClicked: confirmation.confirm()
        }
    }
}
