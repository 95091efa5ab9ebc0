// The panels' tiled weave, one tile every 24 design units at any screen size:
// the tile is rasterised at the size it is shown and tiled at that size, then
// drawn back down to design units, so that a 4K screen shows the 1080p pattern,
// only sharper (a tile of the rasterised size would make the pattern coarser).
import QtQuick

Item {
    id: weave

    Image {
        transformOrigin: Item.TopLeft
        scale: 1 / Fit.pixelScale
        width: weave.width * Fit.pixelScale
        height: weave.height * Fit.pixelScale
        source: "assets/weave.svg"
        sourceSize: Fit.size(24, 24)
        fillMode: Image.Tile
        asynchronous: true
    }
}
