import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The root: screen-relative sizing, the "sans" font for all text, the screen stack, the top toasts and
// the loading overlay above every screen. The window stays hidden until the window preparation shows it.
ApplicationWindow {
    id: window

    required property AppContext context
    required property FrameController frame

    width: 450
    height: 650
    visible: false
    color: "#ffffff"
    font.family: "sans"

    onWidthChanged: Sizing.windowWidth = width
    onHeightChanged: Sizing.windowHeight = height

    // Opens a screen by its file name and attaches its state's requests to the frame.
    function openScreen(screenName, replacing) {
        const component = Qt.createComponent(Qt.resolvedUrl(screenName + ".qml"))
        if (component.status !== Component.Ready) {
            console.error("Screen " + screenName + " could not be loaded: " + component.errorString())
            return
        }
        const properties = { context: window.context }
        // A replacement takes the whole stack: a home screen left under the server list or the news would
        // live on with its timers and listeners, and the next sign-in would make a second one.
        const screen = replacing && stack.depth > 0 ? stack.replace(null, component, properties)
                                                    : stack.push(component, properties)
        if (screen && screen.state !== undefined)
            window.frame.attach(screen.state)
    }

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
    }

    Connections {
        target: window.frame
        function onReplaceScreen(screenName) { window.openScreen(screenName, true) }
        function onPushScreen(screenName) { window.openScreen(screenName, false) }
        function onPopScreen() { if (stack.depth > 1) stack.pop() }
        function onToastShown(style, text) { toasts.show(style, text) }
        function onOverlayToastShown(text, durationMs) { overlay.showToast(text, durationMs) }
    }

    ToastHost {
        id: toasts
        objectName: "toastHost"
        anchors.fill: parent
        durationMs: window.frame.toastDurationMs
    }

    LoadingOverlay {
        id: overlay
        objectName: "loadingOverlay"
        anchors.fill: parent
        shown: window.frame.loadingShown
    }

    // Asked by the close button once the home screen has turned close interception on; it stays until the
    // process ends after "بله".
    Dialog {
        id: closeDialog
        objectName: "closeDialog"
        anchors.centerIn: parent
        modal: true
        title: "بستن برنامه"
        visible: window.context.lifecycle !== null && window.context.lifecycle.closeDialogShown
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onRejected: window.context.lifecycle.answerCloseDialog(false)
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Label {
            textFormat: Text.PlainText
            width: Math.min(window.width - 96, 320)
            text: "آیا مطمئن هستید که میخواهید از برنامه خارج شوید؟"
            wrapMode: Text.WordWrap
        }

        footer: DialogButtonBox {
            Button {
                objectName: "closeNoButton"
                text: "خیر"
                flat: true
                onClicked: closeDialog.reject()
            }
            Button {
                objectName: "closeYesButton"
                text: "بله"
                flat: true
                onClicked: window.context.lifecycle.answerCloseDialog(true)
            }
        }
    }

    Component.onCompleted: {
        Sizing.windowWidth = width
        Sizing.windowHeight = height
        // Chosen once: a later change of "isLogin" never replaces the open screens from here.
        openScreen(frame.firstScreen, true)
    }
}
