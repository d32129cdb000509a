pragma Singleton
import QtQuick

// The colours and sizes every screen draws with, so that two screens that look alike are alike.
QtObject {
    // Brand blues, darkest first.
    readonly property color brandDark: "#0d47a1"
    readonly property color brand: "#1565c0"
    readonly property color brandMid: "#1976d2"
    readonly property color brandLight: "#42a5f5"
    readonly property color brandPale: "#64b5f6"

    readonly property color textOnBrand: "#ffffff"
    readonly property color textMuted: "#555555"
    readonly property color surface: "#ffffff"
    readonly property color amber: "#ffc107"

    // Toast and status colours.
    readonly property color success: "#2e7d32"
    readonly property color warning: "#ef6c00"
    readonly property color error: "#c62828"
    readonly property color info: "#1565c0"

    // The server list: the account's own rows, and the delay colours (standard red, green, orange accent).
    readonly property color serverOwnRow: "#114c87"
    readonly property color delayUnreachable: "#f44336"
    readonly property color delayFast: "#4caf50"
    readonly property color delaySlow: "#ffab40"

    readonly property int titleSize: 17
    readonly property int bodySize: 15
    readonly property int smallSize: 13
}
