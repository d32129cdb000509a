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

    LoadingOverlay {
        id: overlay
        objectName: "loadingOverlay"
        anchors.fill: parent
        shown: window.frame.loadingShown
    }

    // Asked by the close button once the home screen has turned close interception on; it stays until the
    // process ends after "بله".
    ConfirmationDialog {
        id: closeDialog
        objectName: "closeDialog"
        title: "بستن برنامه"
        question: "آیا مطمئن هستید که میخواهید از برنامه خارج شوید؟"
        buttonPrefix: "close"
        visible: window.context.lifecycle !== null && window.context.lifecycle.closeDialogShown
        onConfirmed: window.context.lifecycle.answerCloseDialog(true)
        // "خیر", Escape or a click outside: the window stays.
        onClosed: {
            const lifecycle = window.context.lifecycle
            if (lifecycle !== null && lifecycle.closeDialogShown)
                lifecycle.answerCloseDialog(false)
        }
    }

    // Above everything, the drawer, the dialogs and the loading overlay included: those are popups, which
    // the window draws on its overlay layer over all other content. The toasts take no input at all: the
    // wheel goes to the topmost item under the pointer, whether or not it takes clicks, and the modal drawer
    // swallows what reaches an item outside it, so an enabled layer here kept the drawer's list from scrolling.
    ToastHost {
        id: toasts
        objectName: "toastHost"
        parent: Overlay.overlay
        anchors.fill: parent
        z: 1000
        enabled: false
        durationMs: window.frame.toastDurationMs
    }

    Component.onCompleted: {
        Sizing.windowWidth = width
        Sizing.windowHeight = height
        // Chosen once: a later change of "isLogin" never replaces the open screens from here.
        openScreen(frame.firstScreen, true)
    }
}
