import QtQuick
import QtQuick.Controls
import Zelvan.Client

// The sign-in screen: account sign-in, the support link and the guest sign-in.
Item {
    id: page
    objectName: "loginPage"

    required property AppContext context
    property alias state: loginState

    readonly property real controlWidth: width / 1.3

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    LoginState {
        id: loginState
        context: page.context
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: page.width
            spacing: 14

            Item {
                id: header
                width: parent.width
                height: page.height / 2.5

                CurvedHeader {
                    anchors.fill: parent
                }

                Column {
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -20
                    width: parent.width - 32
                    spacing: 8

                    Label {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: "Zelvan The best app to bypass sanctions"
                        color: Theme.textOnBrand
                        font.bold: true
                        font.pixelSize: 17
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        LayoutMirroring.enabled: false
                    }
                    // A paragraph takes its direction from its first strong letter, here the Latin
                    // "Zelvan": the right-to-left mark in front makes the whole line read right to left.
                    Label {
                        textFormat: Text.PlainText
                        objectName: "persianSlogan"
                        width: parent.width
                        text: "\u200f" + "Zelvan بهترین برنامه برای دور زدن تحریم ها "
                        color: Theme.textOnBrand
                        font.pixelSize: 15
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                    }
                }
            }

            TextField {
                id: usernameField
                objectName: "usernameField"
                width: page.controlWidth
                anchors.horizontalCenter: parent.horizontalCenter
                placeholderText: "نام کاربری"
                // Laid out by hand: mirroring would flip the right alignment to the left.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                horizontalAlignment: TextInput.AlignRight
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onTextChanged: loginState.username = text
            }

            TextField {
                id: passwordField
                objectName: "passwordField"
                width: page.controlWidth
                anchors.horizontalCenter: parent.horizontalCenter
                placeholderText: "پسورد"
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                horizontalAlignment: TextInput.AlignRight
                echoMode: loginState.passwordHidden ? TextInput.Password : TextInput.Normal
                leftPadding: eyeButton.width + 8
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                onTextChanged: loginState.password = text

                // The eye stands at the field's end, which is the left in right-to-left text.
                ToolButton {
                    id: eyeButton
                    objectName: "eyeButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    Accessible.name: loginState.passwordHidden ? "show password" : "hide password"
                    onClicked: loginState.togglePasswordHidden()

                    contentItem: Canvas {
                        id: eye
                        property bool crossed: loginState.passwordHidden
                        onCrossedChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            const w = width, h = height
                            ctx.strokeStyle = "#555555"
                            ctx.lineWidth = 2
                            ctx.beginPath()
                            ctx.moveTo(w * 0.15, h * 0.5)
                            ctx.quadraticCurveTo(w * 0.5, h * 0.15, w * 0.85, h * 0.5)
                            ctx.quadraticCurveTo(w * 0.5, h * 0.85, w * 0.15, h * 0.5)
                            ctx.stroke()
                            ctx.beginPath()
                            ctx.arc(w * 0.5, h * 0.5, w * 0.12, 0, 2 * Math.PI)
                            ctx.stroke()
                            if (crossed) {
                                ctx.beginPath()
                                ctx.moveTo(w * 0.2, h * 0.8)
                                ctx.lineTo(w * 0.8, h * 0.2)
                                ctx.stroke()
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "loginButton"
                width: page.controlWidth
                anchors.horizontalCenter: parent.horizontalCenter
                text: "ورود"
                highlighted: true
                onClicked: loginState.login()
            }

            Button {
                objectName: "supportButton"
                width: page.controlWidth
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                onClicked: loginState.openSupport()
                contentItem: Label {
                    text: "مشکلی در ورود دارید؟ برای ارتباط با پشتیبانی کلیک کنید"
                    color: Theme.brand
                    font.pixelSize: 13
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Button {
                objectName: "guestButton"
                width: page.controlWidth
                anchors.horizontalCenter: parent.horizontalCenter
                text: "ورود به عنوان مهمان (رایگان)"
                onClicked: loginState.loginNew()
            }

            Item {
                width: 1
                height: 16
            }
        }
    }
}
