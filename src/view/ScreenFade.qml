// Shows or hides a screen at once or with a fade: `set` restarts the fade
// from the opacity the screen has now; 0 ms shows or hides at once.
import QtQuick

QtObject {
    id: fade

    required property Item target
    readonly property NumberAnimation animation: NumberAnimation {
        target: fade.target
        property: "opacity"
    }

    function set(shown, ms) {
        animation.stop()
        const to = shown ? 1 : 0
        if (ms <= 0 || target.opacity === to) {
            target.opacity = to
            return
        }
        animation.from = target.opacity
        animation.to = to
        animation.duration = ms
        animation.start()
    }
}
