import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The end drawer of the home screen: the account's facts, links, the version, questions, sign-out and
// close.
Drawer {
    id: drawer

    required property HomeState home

    edge: Qt.RightEdge
    width: Math.min(320, parent ? parent.width * 0.8 : 320)
}
