import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The home screen: app bar and drawer, the connect area, the traffic panel and the bottom sheet with the
// chosen server, and the three overlays above them. Everything binds to the parts of `home`.
Item {
    id: page
    objectName: "homeScreen"

    required property AppContext context
    property alias state: home

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    HomeState {
        id: home
        context: page.context
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.brandDark }
            GradientStop { position: 1; color: Theme.brandLight }
        }
    }

    HomeAppBar {
        id: appBar
        objectName: "homeAppBar"
        anchors.top: parent.top
        width: parent.width
        home: home
        onDrawerRequested: drawer.open()
    }

    HomeBody {
        id: body
        objectName: "homeBody"
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        home: home
    }

    HomeDrawer {
        id: drawer
        objectName: "homeDrawer"
        home: home
        height: page.height
    }

    // The covering overlays, lowest first: the update offer, the backend's notice, and on top the update
    // that cannot be put off. Each one shown stops everything below it.
    UpdateOfferOverlay {
        objectName: "updateOfferOverlay"
        anchors.fill: parent
        home: home
        visible: home.account ? home.account.showUpdateOffer : false
    }

    NoticeOverlay {
        objectName: "noticeOverlay"
        anchors.fill: parent
        home: home
        visible: home.account ? home.account.showUserNotice : false
    }

    ForcedUpdateOverlay {
        objectName: "forcedUpdateOverlay"
        anchors.fill: parent
        home: home
        visible: home.account ? home.account.forcedUpdate : false
    }
}
