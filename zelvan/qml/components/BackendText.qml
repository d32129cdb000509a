import QtQuick

// Text that comes from the service backend (names, notices, news). Always plain text: the default
// format would render markup in it and fetch the sources of its images.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
}
