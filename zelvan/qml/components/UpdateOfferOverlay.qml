import QtQuick
import Zelvan.Client

// The update offer that the drawer's version item raises; "بعدا" closes it. It does not look at "sure".
UpdateCard {
    objectName: "updateOfferOverlay"
    canPutOff: true
    visible: home.account !== null && home.account.showUpdateOffer
}
