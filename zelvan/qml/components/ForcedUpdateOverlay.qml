import QtQuick
import Zelvan.Client

// The update that cannot be put off: while its conditions hold, the home screen cannot be used.
UpdateCard {
    objectName: "forcedUpdateOverlay"
    visible: home.account !== null && home.account.forcedUpdate
}
