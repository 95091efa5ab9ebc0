// How the design's 1920-wide area fits a window of any size: one uniform scale,
// the smaller of width / 1920 and height / 1070, with the area centred and the
// spare band left to the window's black. Below the design height of a full
// screen (1080) the area grows down to fill a 16:9 window exactly, so a 16:9
// screen of any resolution shows the 1080p layout, only smaller or larger.
// Pictures are rasterised at the size they are shown: `px` scales a design
// size by `pixelScale`, which the window sets to its content scale.
pragma Singleton
import QtQml

QtObject {
    readonly property real designWidth: 1920
    // The design's client area, and the full screen it was drawn on.
    readonly property real designHeight: 1070
    readonly property real fullHeight: 1080

    // Rasterisation scale of pictures: the content scale, rounded up to quarter
    // steps so that a window resized by a few pixels reloads nothing.
    property real pixelScale: 1

    function scaleFor(w, h) {
        if (!(w > 0) || !(h > 0))
            return 1
        return Math.min(w / designWidth, h / designHeight)
    }
    // The design height shown in a w x h window: between the client area and
    // the full screen, as the window's shape allows.
    function heightFor(w, h) {
        const s = scaleFor(w, h)
        return Math.max(designHeight, Math.min(fullHeight, h / s))
    }
    function pixelScaleFor(s) { return Math.max(0.25, Math.ceil(s * 4) / 4) }
    function px(n) { return Math.ceil(n * pixelScale) }
    function size(w, h) { return Qt.size(px(w), px(h)) }
}
