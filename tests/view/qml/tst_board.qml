import QtQuick
import QtTest
import Estatica.View

Item {
    id: top
    width: 1920
    height: 1070

    BoardModel { id: boardModel }
    PlayersModel { id: playersModel }

    Board {
        id: board
        width: 1920
        height: 1070
        boardModel: boardModel
        playersModel: playersModel
    }

    Component { id: weaveComponent; Weave {} }

    // Fields as printed: which ones have a band and which an owner strip.
    readonly property var streets: [1, 3, 6, 8, 9, 11, 13, 14, 16, 18, 19, 21, 23, 24, 26, 27, 29,
                                    31, 32, 34, 37, 39]
    readonly property var stripped: streets.concat([5, 12, 15, 25, 28, 35])

    function reset() {
        board.width = 1920
        board.height = 1070
        boardModel.clear()
        playersModel.clear()
    }

    function item(name) { return findChildIn(board, name) }
    // Breadth-first search over the visual tree and the object tree.
    function findChildIn(root, name) {
        let queue = [root]
        while (queue.length > 0) {
            const o = queue.shift()
            if (!o)
                continue
            if (o.objectName === name)
                return o
            if (o.children)
                for (let i = 0; i < o.children.length; ++i)
                    queue.push(o.children[i])
        }
        return null
    }
    function centreIn(it, target) {
        return it.mapToItem(target, it.width / 2, it.height / 2)
    }

    TestCase {
        name: "Names"
        when: windowShown

        function init() { top.reset() }

        function test_tree() {
            for (const name of ["lAllLays", "rPole", "Image1", "lTop", "lBottom", "lLeft", "lRight",
                                "Image5", "lPoleLeft", "lPoleBroska", "imCube1", "imCube2",
                                "lPlayerStatistics", "lPrison", "Image18", "Image6"])
                verify(item(name) !== null, name)
            for (const name of ["rAuktion", "rObmen", "rWinnerGame", "cpPosInfo", "Frame11",
                                "rLayCard", "lSoob"]) {
                const o = item(name)
                verify(o !== null, name)
                verify(!o.visible, name + " hidden at start")
            }
            compare(item("rWinnerGame").color, Qt.color("#E60D0D0D"))
            compare(item("rLayCard").color, Qt.color("#F0010305"))
            compare(item("cpPosInfo").width, 430)
            compare(item("cpPosInfo").height, 600)
        }

        function test_fields() {
            for (let n = 0; n < 40; ++n) {
                verify(item("lPos" + n) !== null, "lPos" + n)
                const band = item("rPos" + n)
                compare(band !== null, streets.indexOf(n) >= 0, "rPos" + n)
                const strip = item("rPlCol" + n)
                compare(strip !== null, stripped.indexOf(n) >= 0, "rPlCol" + n)
                if (strip)
                    compare(strip.color, Qt.color("#FFC6C6C6"), "grey strip " + n)
                if (band)
                    compare(band.border.color, Qt.color("#9F626A6B"))
            }
            compare(item("rPos1").color, Qt.color("#AA814300"))
            compare(item("rPos1").opacity, 0.9)
            compare(item("rPos11").opacity, 0.8) // the pink group
            compare(item("rPos39").color, Qt.color("#AA4300C1"))
            compare(item("rPos26").color, Qt.color("#BEFFED09"))
        }

        function test_lines() {
            for (let i = 1; i <= 80; ++i) {
                const line = item("Line" + i)
                verify(line !== null, "Line" + i)
                compare(line.color, Qt.color("#9F626A6B"))
            }
            verify(item("Line81") === null)
        }

        function test_sides() {
            // Each field sits in its strip or column, in the printed order.
            const sides = [["lBottom", 0, 13], ["lLeft", 14, 19], ["lTop", 20, 33], ["lRight", 34, 39]]
            for (const [layout, from, to] of sides) {
                const container = item(layout)
                for (let n = from; n <= to; ++n)
                    compare(item("lPos" + n).parent, container, "lPos" + n + " in " + layout)
            }
            const x = n => item("lPos" + n).mapToItem(item("rPole"), 0, 0).x
            const y = n => item("lPos" + n).mapToItem(item("rPole"), 0, 0).y
            verify(x(20) < x(21) && x(32) < x(33))  // top: left to right
            verify(x(13) < x(12) && x(1) < x(0))    // bottom: 13 .. 0 left to right
            verify(y(19) < y(18) && y(15) < y(14))  // left: 19 .. 14 top to bottom
            verify(y(34) < y(35) && y(38) < y(39))  // right: 34 .. 39 top to bottom
            fuzzyCompare(x(0) + item("lPos0").width, 1920, 0.01)
            fuzzyCompare(y(0), 1070 - 160, 0.01)
        }

        function test_panels() {
            for (let k = 1; k <= 6; ++k) {
                for (const name of ["lPlayer" + k + "Info", "lPlayer" + k + "Logo",
                                    "tPlayer" + k + "Name", "tPlayer" + k + "Balance",
                                    "rPlayer" + k + "Color", "imPlayer" + k, "ShadowEffect" + k])
                    verify(item(name) !== null, name)
                verify(!item("lPlayer" + k + "Info").visible)
                verify(!item("imPlayer" + k).visible)
            }
            const colours = ["#FFB73636", "#FF344FB9", "#FFB838AB", "#FF35B2B2", "#FF34B73D", "#FFBDB939"]
            for (let k = 1; k <= 6; ++k)
                compare(item("rPlayer" + k + "Color").color, Qt.color(colours[k - 1]))
        }

        function test_stand_in_mark() {
            playersModel.setPanel(2, "Борис", 1500, 0, 1)
            playersModel.showPanel(2, true)
            const mark = item("tPlayer2StandIn")
            verify(mark !== null)
            verify(!mark.visible)
            verify(playersModel.setStandIn(2, true))
            verify(mark.visible)
            compare(mark.text, "за игрока играет бот")
            // Inside the panel beside the balance, also for a five-digit one.
            playersModel.setBalance(2, 99999)
            const panel = item("lPlayer2Info")
            const box = mark.mapToItem(panel, 0, 0)
            verify(box.x + mark.width <= panel.width && box.y + mark.height <= panel.height)
            const balance = item("tPlayer2Balance")
            verify(balance.mapToItem(panel, 0, 0).x + balance.width < box.x)
            verify(!item("tPlayer3StandIn").visible)
            verify(!playersModel.setStandIn(7, true))
            verify(playersModel.setStandIn(2, false))
            verify(!mark.visible)
            playersModel.setStandIn(2, true)
            playersModel.clear()
            verify(!playersModel.player(2).standIn)
        }

        function test_bot_level() {
            // The levels follow the lobby's list (row k - 1 is player k) through the game.
            lobbyFixture.clear()
            playersModel.followLobby(lobbyFixture.model)
            lobbyFixture.add("Аня", 2)
            lobbyFixture.addBot("Бот 1", 4, "сильный")
            playersModel.setPanel(1, "Аня", 1500, 0, 2)
            playersModel.setPanel(2, "Бот 1 с очень длинным именем за столом", 99999, 0, 4)
            for (const k of [1, 2])
                playersModel.showPanel(k, true)
            playersModel.setStandIn(2, true)
            const mark = item("tPlayer2Level")
            verify(mark.visible)
            compare(mark.text, "бот · сильный")
            verify(!item("tPlayer1Level").visible)
            compare(item("tPlayer1Name").width, item("lPlayer1Info").width - 92)
            // Small, inside the panel, right of the elided name and above the balance and the
            // stand-in's mark.
            const panel = item("lPlayer2Info")
            const box = mark.mapToItem(panel, 0, 0)
            verify(mark.font.pixelSize < item("tPlayer2Name").font.pixelSize)
            verify(box.x + mark.width <= panel.width && box.y >= 0)
            const name = item("tPlayer2Name")
            verify(name.truncated)
            verify(name.mapToItem(panel, 0, 0).x + name.width <= box.x)
            for (const below of ["tPlayer2Balance", "tPlayer2StandIn"])
                verify(box.y + mark.height <= item(below).mapToItem(panel, 0, 0).y, below)
            // A bot removed from the lobby, and a new game's empty lobby, take the level away.
            lobbyFixture.clear()
            lobbyFixture.add("Аня", 2)
            verify(!mark.visible)
            compare(playersModel.player(2).botLevel, "")
            lobbyFixture.addBot("Бот 1", 4, "лёгкий")
            compare(mark.text, "бот · лёгкий")
            playersModel.followLobby(null)
            verify(!mark.visible)
            lobbyFixture.clear()
        }

        function test_font() {
            const name = item("tPlayer1Name")
            compare(name.font.family, "PF BeauSans Pro")
            // Without the design family installed the texts fall back to PT Sans.
            if (Qt.fontFamilies().indexOf("PF BeauSans Pro") < 0)
                compare(name.fontInfo.family, "PT Sans")
        }
    }

    TestCase {
        name: "Geometry"
        when: windowShown

        function init() { top.reset() }

        // The geometry rules hold in design units at every window size: the
        // design area is 1920 wide, and as high as the window's shape allows.
        function test_resize_data() {
            return [
                { tag: "design", width: 1920, height: 1070, dh: 1070 },
                { tag: "1280 wide", width: 1280, height: 1070, dh: 1080 },
                { tag: "1280 x 720", width: 1280, height: 720, dh: 1080 },
                { tag: "3840 x 2160", width: 3840, height: 2160, dh: 1080 },
            ]
        }
        function test_resize(data) {
            board.width = data.width
            board.height = data.height
            const fw = 1920 / 14
            for (const n of [0, 5, 13, 20, 27, 33]) {
                fuzzyCompare(item("lPos" + n).width, fw, 0.001, "strip field " + n)
                compare(item("lPos" + n).height, 160)
            }
            fuzzyCompare(item("lLeft").width, fw + 32, 0.001)
            fuzzyCompare(item("lRight").width, fw + 32, 0.001)
            fuzzyCompare(item("lLeft").width, item("lPos20").width + 32, 0.001)
            fuzzyCompare(item("lPos14").height, (data.dh - 320) / 6, 0.001)
            const inner = item("Image5")
            fuzzyCompare(inner.x, fw + 32, 0.001)
            fuzzyCompare(inner.width, 1920 - 2 * (fw + 32), 0.001)
            compare(inner.height, data.dh - 320)
        }

        function test_design_sizes() {
            fuzzyCompare(item("lPos1").width, 137.142857, 0.001)
            compare(item("lPos15").height, 125)
            compare(item("lPoleLeft").width, 400)
            compare(item("lPoleBroska").width, 400)
            compare(item("lPoleBroska").height, 369)
            compare(item("imCube1").x, 48)
            compare(item("imCube1").y, 120)
            compare(item("imCube2").x, 144)
            compare(item("imCube2").y, 176)
            compare(item("imCube1").width, 65)
            compare(item("lPlayerStatistics").width, 400)
            const prison = item("lPrison")
            fuzzyCompare(prison.x, 245.14, 0.01)
            compare(prison.y, 738)
            compare(prison.width, 600)
            compare(prison.height, 172)
            compare(item("Image18").opacity, 0.85)
            compare(item("imPlayer1").width, 85)
        }

        function test_bands_and_strips_data() {
            // [pos, band x, y, w, h, strip x, y, w, h] inside the field
            const fw = 1920 / 14
            const cw = fw + 32
            return [
                { tag: "bottom", pos: 1, band: [0, 0, fw, 32], strip: [20, 157, fw - 40, 3] },
                { tag: "top", pos: 21, band: [0, 128, fw, 32], strip: [20, 0, fw - 40, 3] },
                { tag: "left", pos: 14, band: [cw - 32, 0, 32, 125], strip: [0, 20, 3, 85] },
                { tag: "right", pos: 39, band: [0, 0, 32, 125], strip: [cw - 3, 20, 3, 85] },
            ]
        }
        function test_bands_and_strips(data) {
            const field = item("lPos" + data.pos)
            const band = item("rPos" + data.pos)
            const strip = item("rPlCol" + data.pos)
            const b = band.mapToItem(field, 0, 0)
            const s = strip.mapToItem(field, 0, 0)
            const got = [b.x, b.y, band.width, band.height, s.x, s.y, strip.width, strip.height]
            const want = data.band.concat(data.strip)
            for (let i = 0; i < want.length; ++i)
                fuzzyCompare(got[i], want[i], 0.001, "value " + i)
        }

        FontMetrics { id: priceMetrics }

        function test_price_beside_a_token() {
            // The digits of every price stay clear of a token standing on the
            // field, centred or (in the columns) after a walk: on the strips the
            // price sits at the outer edge, clear of the owner strip too; in the
            // columns below the token.
            const pole = item("rPole")
            let checked = 0
            for (let n = 0; n < 40; ++n) {
                const price = item("price" + n)
                if (!price || !price.visible)
                    continue
                const field = item("lPos" + n)
                const f = field.mapToItem(pole, 0, 0)
                const p = price.mapToItem(pole, 0, 0)
                priceMetrics.font = price.font
                // The amount's digits (the "$" reaches a little higher).
                const glyphs = priceMetrics.tightBoundingRect(price.text.replace(/[^0-9]/g, ""))
                const top = p.y + price.baselineOffset + glyphs.y
                const bottom = top + glyphs.height
                const tokenTop = f.y + (field.height - 85) / 2
                const tokenBottom = tokenTop + 85
                verify(top >= tokenBottom - 1 || bottom <= tokenTop + 1,
                       "price of " + n + " at " + top + ".." + bottom + ", token "
                       + tokenTop + ".." + tokenBottom)
                verify(bottom <= f.y + field.height, "price of " + n + " inside its field")
                if (n <= 13 || (n >= 20 && n <= 33)) {
                    const outer = n <= 13 ? f.y + field.height - bottom : top - f.y
                    verify(outer >= 3, "price of " + n + " clear of the outer edge")
                }
                ++checked
            }
            compare(checked, 30)
        }

        // The design area keeps its layout at every window size: one uniform
        // scale, centred, and a 16:9 window of any resolution shows the 1080p
        // layout exactly.
        function test_fit_data() {
            return [
                { tag: "design client area", w: 1920, h: 1070, s: 1, dh: 1070 },
                { tag: "1080p", w: 1920, h: 1080, s: 1, dh: 1080 },
                { tag: "720p", w: 1280, h: 720, s: 2 / 3, dh: 1080 },
                { tag: "1440p", w: 2560, h: 1440, s: 4 / 3, dh: 1080 },
                { tag: "4K", w: 3840, h: 2160, s: 2, dh: 1080 },
                { tag: "16:10", w: 1920, h: 1200, s: 1, dh: 1080 },
                { tag: "ultra-wide", w: 2560, h: 1080, s: 1080 / 1070, dh: 1070 },
                { tag: "small 4:3", w: 1024, h: 768, s: 1024 / 1920, dh: 1080 }
            ]
        }
        function test_fit(data) {
            board.width = data.w
            board.height = data.h
            const all = item("lAllLays")
            fuzzyCompare(all.scale, data.s, 1e-9)
            compare(all.width, 1920)
            fuzzyCompare(all.height, data.dh, 1e-9)
            // Centred, inside the window, touching it on the tighter side.
            const tl = all.mapToItem(board, 0, 0)
            const br = all.mapToItem(board, all.width, all.height)
            fuzzyCompare(tl.x, data.w - br.x, 0.01)
            fuzzyCompare(tl.y, data.h - br.y, 0.01)
            verify(tl.x >= -0.01 && tl.y >= -0.01 && br.x <= data.w + 0.01 && br.y <= data.h + 0.01)
            verify(Math.abs(br.x - tl.x - data.w) < 0.01 || Math.abs(br.y - tl.y - data.h) < 0.01)
            // The layout inside is the design's: a field keeps its design size.
            compare(item("lPos20").width, 1920 / 14)
            compare(item("lPos20").height, 160)
        }

        // The panels' tiled weave keeps its design tile of 24 units whatever the size its
        // tile is rasterised at, so a 4K screen shows the 1080p pattern, not a coarser one.
        function test_weave_keeps_its_tile_data() {
            return [{ tag: "720p", scale: 0.75 }, { tag: "1080p", scale: 1 }, { tag: "4K", scale: 2 }]
        }
        function test_weave_keeps_its_tile(data) {
            Fit.pixelScale = data.scale
            const weave = createTemporaryObject(weaveComponent, top, { width: 470, height: 230 })
            const tile = weave.children[0]
            tryCompare(tile, "status", Image.Ready)
            compare(tile.implicitWidth, Math.ceil(24 * data.scale), "rasterised at the size shown")
            fuzzyCompare(tile.implicitWidth * tile.scale, 24, 1e-9)
            fuzzyCompare(tile.implicitHeight * tile.scale, 24, 1e-9)
            fuzzyCompare(tile.width * tile.scale, 470, 1e-9)
            fuzzyCompare(tile.height * tile.scale, 230, 1e-9)
        }
        function cleanup() { Fit.pixelScale = 1 }
    }

    TestCase {
        name: "Buildings"
        when: windowShown

        function init() { top.reset() }

        function test_houses_data() {
            return [
                { tag: "strip, one house", pos: 1, level: 1, at: [[0, 0]] },
                { tag: "strip, four houses", pos: 13, level: 4, at: [[0, 0], [33, 0], [66, 0], [99, 0]] },
                { tag: "top strip, three", pos: 32, level: 3, at: [[0, 0], [33, 0], [66, 0]] },
                { tag: "column, four houses", pos: 14, level: 4, at: [[3, 0], [3, 33], [3, 66], [3, 99]] },
                { tag: "right column, two", pos: 37, level: 2, at: [[3, 0], [3, 33]] },
            ]
        }
        function test_houses(data) {
            verify(boardModel.setBuildings(data.pos, data.level))
            const band = item("rPos" + data.pos)
            for (let h = 1; h <= 4; ++h) {
                const house = findChildIn(band, "homenapole" + data.pos + h)
                if (h > data.level) {
                    verify(house === null, "no house " + h)
                    continue
                }
                verify(house !== null, "house " + h)
                compare(house.parent, band, "owned by the band")
                compare(house.width, 30)
                compare(house.height, 30)
                compare(house.x, data.at[h - 1][0], "x of house " + h)
                compare(house.y, data.at[h - 1][1], "y of house " + h)
            }
            verify(findChildIn(band, "hotelnapole" + data.pos) === null)
        }

        function test_hotel_data() {
            return [
                { tag: "strip", pos: 3, x: 1920 / 14 / 2 - 15, y: 0 },
                { tag: "column", pos: 19, x: 0, y: 125 / 2 - 15 },
            ]
        }
        function test_hotel(data) {
            boardModel.setBuildings(data.pos, 4)
            verify(item("homenapole" + data.pos + 4) !== null)
            verify(boardModel.setBuildings(data.pos, 5))
            const band = item("rPos" + data.pos)
            for (let h = 1; h <= 4; ++h)
                verify(item("homenapole" + data.pos + h) === null, "house " + h + " gone")
            const hotel = item("hotelnapole" + data.pos)
            verify(hotel !== null)
            compare(hotel.parent, band)
            fuzzyCompare(hotel.x, data.x, 0.001)
            fuzzyCompare(hotel.y, data.y, 0.001)
            // Removing the buildings frees the hotel too.
            verify(boardModel.setBuildings(data.pos, 0))
            verify(item("hotelnapole" + data.pos) === null)
        }

        function test_refused() {
            // No band, no buildings: a station, chance, a bad level, a bad position.
            verify(!boardModel.setBuildings(5, 1))
            verify(!boardModel.setBuildings(7, 1))
            verify(!boardModel.setBuildings(1, 6))
            verify(!boardModel.setBuildings(1, -1))
            verify(!boardModel.setBuildings(40, 1))
            verify(item("homenapole51") === null)
            verify(item("homenapole11") === null)
        }

        function test_names_with_two_digits() {
            // "homenapole" + 13 + 3 and "homenapole" + 1 + 3 must not collide.
            boardModel.setBuildings(13, 3)
            boardModel.setBuildings(1, 3)
            compare(item("homenapole133").parent, item("rPos13"))
            compare(item("homenapole13").parent, item("rPos1"))
            verify(item("homenapole134") === null)
        }
    }

    TestCase {
        name: "Owners"
        when: windowShown

        function init() { top.reset() }

        function test_owner_data() {
            return [
                { tag: "street", pos: 1, argb: 0xFFB73636, ok: true },
                { tag: "station", pos: 25, argb: 0xFF344FB9, ok: true },
                { tag: "utility", pos: 28, argb: 0xFF35B2B2, ok: true },
                { tag: "column street", pos: 16, argb: 0xFFBDB939, ok: true },
            ]
        }
        function test_owner(data) {
            verify(boardModel.setOwnerColor(data.pos, data.argb))
            const strip = item("rPlCol" + data.pos)
            compare(strip.color, Qt.color("#" + data.argb.toString(16).toUpperCase()))
            verify(boardModel.setOwnerColor(data.pos, 0))
            compare(strip.color, Qt.color("#FFC6C6C6"))
        }

        function test_no_strip_data() {
            return [
                { tag: "start", pos: 0 }, { tag: "chance", pos: 7 }, { tag: "tax", pos: 4 },
                { tag: "tax 38", pos: 38 }, { tag: "treasury", pos: 33 }, { tag: "prison", pos: 10 },
                { tag: "out of range", pos: 40 }, { tag: "negative", pos: -1 },
            ]
        }
        function test_no_strip(data) {
            const before = []
            for (const n of stripped)
                before.push(item("rPlCol" + n).color.toString())
            verify(!boardModel.setOwnerColor(data.pos, 0xFFB73636))
            verify(item("rPlCol" + data.pos) === null)
            for (let i = 0; i < stripped.length; ++i)
                compare(item("rPlCol" + stripped[i]).color.toString(), before[i])
        }
    }

    TestCase {
        name: "Tokens"
        when: windowShown

        function init() { top.reset() }

        function test_on_field_data() {
            const rows = []
            for (let n = 0; n < 40; ++n)
                rows.push({ tag: "field " + n, pos: n, id: 1 + n % 6 })
            return rows
        }
        function test_on_field(data) {
            verify(playersModel.placeToken(data.id, data.pos))
            verify(playersModel.setTokenVisible(data.id, true))
            const token = item("imPlayer" + data.id)
            const pole = item("rPole")
            compare(token.parent, pole)
            verify(token.visible)
            const field = item("lPos" + data.pos)
            const f = field.mapToItem(pole, 0, 0)
            fuzzyCompare(token.x, (field.width - token.width) / 2 + f.x, 0.001)
            fuzzyCompare(token.y, (field.height - token.height) / 2 + f.y, 0.001)
        }

        function test_walk_keeps_clear_of_band_data() {
            return [
                { tag: "left column", pos: 16, shift: -16 },
                { tag: "left column top", pos: 19, shift: -16 },
                { tag: "right column", pos: 37, shift: 16 },
                // Fields without a band: b = 0, the token stays centred.
                { tag: "right column, chance", pos: 36, shift: 0 },
                { tag: "left column, station", pos: 15, shift: 0 },
                { tag: "start field", pos: 0, shift: 0 },
                { tag: "parking corner", pos: 20, shift: 0 },
                { tag: "bottom strip", pos: 5, shift: 0 },
                { tag: "top strip", pos: 25, shift: 0 },
            ]
        }
        function test_walk_keeps_clear_of_band(data) {
            verify(playersModel.walkToken(5, data.pos))
            playersModel.setTokenVisible(5, true)
            const token = item("imPlayer5")
            const field = item("lPos" + data.pos)
            const f = field.mapToItem(item("rPole"), 0, 0)
            // (W - w -/+ b) / 2 + x with the band b = 32 on a street, 0 elsewhere
            fuzzyCompare(token.x, (field.width - token.width) / 2 + data.shift + f.x, 0.001)
            fuzzyCompare(token.y, (field.height - token.height) / 2 + f.y, 0.001)
            // Put there directly, it is centred.
            playersModel.placeToken(5, data.pos)
            fuzzyCompare(token.x, (field.width - token.width) / 2 + f.x, 0.001)
        }

        function test_dice_faces() {
            verify(boardModel.setDice(6, 1))
            verify(String(item("imCube1").source).endsWith("die6.svg"))
            verify(String(item("imCube2").source).endsWith("die1.svg"))
        }

        function test_follows_resize() {
            playersModel.placeToken(2, 35)
            playersModel.setTokenVisible(2, true)
            board.width = 1280
            const token = item("imPlayer2")
            const c = centreIn(item("lPos35"), item("rPole"))
            fuzzyCompare(token.x + token.width / 2, c.x, 0.001)
            fuzzyCompare(token.y + token.height / 2, c.y, 0.001)
        }

        function test_prison_data() {
            return [0, 1, 2, 5].map(c => ({ tag: "cell " + c, cell: c }))
        }
        function test_prison(data) {
            playersModel.setTokenVisible(3, true)
            verify(playersModel.placeInPrison(3, data.cell))
            const token = item("imPlayer3")
            const prison = item("lPrison")
            compare(token.parent, prison)
            compare(token.x, (85 + 10) * data.cell + 15)
            compare(token.y, 172 - 85 - 10)
            verify(token.x + token.width <= prison.width)
            verify(item("Image6").z > token.z, "bars in front of the token")
            // Leaving prison puts it back on a field of the board.
            verify(playersModel.placeToken(3, 10))
            compare(token.parent, item("rPole"))
        }

        function test_bars_drawn_over_token() {
            playersModel.setTokenVisible(4, true)
            playersModel.placeInPrison(4, 0)
            // The bars picture is the topmost child of the prison painted over the cell.
            const prison = item("lPrison")
            const bars = item("Image6")
            let maxTokenZ = -1000
            for (let i = 0; i < prison.children.length; ++i) {
                const c = prison.children[i]
                if (c.objectName.startsWith("imPlayer"))
                    maxTokenZ = Math.max(maxTokenZ, c.z)
            }
            verify(bars.z > maxTokenZ)
        }

        function test_front_token() {
            // Tokens on one field lie on top of each other; the raised one is drawn last.
            for (let k = 1; k <= 6; ++k) {
                playersModel.placeToken(k, 24)
                playersModel.setTokenVisible(k, true)
            }
            verify(playersModel.raiseToken(2))
            const z = k => item("imPlayer" + k).z
            for (let k = 1; k <= 6; ++k)
                if (k !== 2)
                    verify(z(2) > z(k), "token 2 over token " + k)
            verify(playersModel.raiseToken(5))
            verify(z(5) > z(2))
            verify(z(2) > z(6))
            // Even the front token stays behind the prison bars.
            playersModel.placeInPrison(5, 0)
            verify(item("Image6").z > z(5))
            verify(!playersModel.raiseToken(7))
        }

        function test_refused() {
            verify(!playersModel.placeToken(0, 1))
            verify(!playersModel.placeToken(7, 1))
            verify(!playersModel.placeToken(1, 40))
            verify(!playersModel.placeInPrison(1, -1))
            verify(!playersModel.placeInPrison(1, 6))
            verify(!playersModel.setTokenVisible(9, true))
        }
    }

    TestCase {
        name: "Panels"
        when: windowShown

        function init() { top.reset() }

        function test_fill() {
            verify(playersModel.setPanel(2, "Маша", 1500, 0xFF344FB9, 7))
            verify(playersModel.showPanel(2, true))
            verify(item("lPlayer2Info").visible)
            compare(item("tPlayer2Name").text, "Маша")
            compare(item("tPlayer2Balance").text, "1500$")
            compare(item("rPlayer2Color").color, Qt.color("#FF344FB9"))
            verify(String(item("lPlayer2Logo").source).endsWith("token7.svg"))
            verify(playersModel.setBalance(2, -40))
            compare(item("tPlayer2Balance").text, "-40$")
            compare(item("lPlayer2Info").width, 370)
            compare(item("lPlayer2Info").height, 80)
        }

        function test_stacking() {
            // Visible panels stack from the top; hidden ones take no room.
            playersModel.showPanel(1, true)
            playersModel.showPanel(3, true)
            playersModel.showPanel(6, true)
            const a = item("lPlayer1Info"), b = item("lPlayer3Info"), c = item("lPlayer6Info")
            tryCompare(a, "y", 10)
            tryCompare(b, "y", a.y + 80 + 10)
            tryCompare(c, "y", b.y + 80 + 10)
            playersModel.showPanel(3, false)
            tryCompare(c, "y", a.y + 80 + 10)
        }

        function test_colour_and_picture_defaults() {
            // A colour of 0 keeps the player's own colour; a bad picture shows the first figure.
            verify(playersModel.setPanel(4, "Петя", 900, 0, 99))
            compare(item("rPlayer4Color").color, Qt.color("#FF35B2B2"))
            verify(String(item("lPlayer4Logo").source).endsWith("token0.svg"))
        }
    }

    TestCase {
        name: "Screenshots"
        when: windowShown

        function init() { top.reset() }

        function save(name) {
            waitForRendering(board)
            wait(50)
            const path = screenshotDir + "/" + name
            const image = grabImage(board)
            image.save(path)
            console.log("screenshot: " + path)
            // A drawn board, not a blank picture.
            verify(image.pixel(960, 80) !== image.pixel(960, 535))
        }

        function test_empty_board() {
            save("board-empty.png")
        }

        function test_game_board() {
            const names = ["Аня", "Борис", "Вера", "Глеб", "Дина", "Егор"]
            const money = [1820, 640, 1175, 90, 2310, 455]
            for (let k = 1; k <= 6; ++k) {
                playersModel.setPanel(k, names[k - 1], money[k - 1], 0, (k * 2 - 1) % 12)
                playersModel.showPanel(k, true)
                playersModel.setTokenVisible(k, true)
            }
            const colours = [0xFFB73636, 0xFF344FB9, 0xFFB838AB, 0xFF35B2B2, 0xFF34B73D, 0xFFBDB939]
            const owned = [[1, 0], [3, 0], [6, 1], [8, 1], [9, 1], [5, 2], [16, 3], [18, 3], [19, 3],
                           [25, 4], [26, 5], [27, 5], [29, 5], [12, 2], [37, 0], [39, 0], [31, 4]]
            for (const [pos, owner] of owned)
                boardModel.setOwnerColor(pos, colours[owner])
            boardModel.setBuildings(1, 2)
            boardModel.setBuildings(3, 1)
            boardModel.setBuildings(6, 3)
            boardModel.setBuildings(8, 3)
            boardModel.setBuildings(9, 4)
            boardModel.setBuildings(16, 4)
            boardModel.setBuildings(18, 5)
            boardModel.setBuildings(19, 2)
            boardModel.setBuildings(26, 1)
            boardModel.setBuildings(27, 2)
            boardModel.setBuildings(29, 5)
            boardModel.setBuildings(37, 4)
            boardModel.setBuildings(39, 5)
            playersModel.placeToken(1, 24)
            playersModel.walkToken(2, 37) // after a walk: clear of the band
            playersModel.walkToken(3, 16)
            playersModel.placeToken(4, 6)
            playersModel.placeInPrison(5, 0)
            playersModel.placeInPrison(6, 1)
            save("board-game.png")
        }
    }

    TestCase {
        id: windowCase
        name: "Window"
        when: windowShown

        function test_main_window() {
            const component = Qt.createComponent("qrc:/Estatica/View/Main.qml")
            compare(component.status, Component.Ready, component.errorString())
            const window = component.createObject(null, { boardModel: boardModel,
                                                          playersModel: playersModel })
            verify(window !== null)
            compare(window.title, "Estatica")
            verify((window.flags & Qt.FramelessWindowHint) !== 0)
            // The splash screen first; the board is made once it is on the screen.
            verify(findChildIn(window.contentItem, "Frame21") !== null)
            window.show()
            const loader = findChildIn(window.contentItem, "boardLoader")
            tryVerify(() => loader.status === Loader.Ready, 10000)
            verify(findChildIn(window.contentItem, "lAllLays") !== null)
            verify(findChildIn(window.contentItem, "lPos39") !== null)
            // Escape closes it. The suites share one X server, so another suite's window
            // can take the focus between the request and the key: ask again until it lands.
            for (let attempt = 0; attempt < 20 && window.visible; ++attempt) {
                window.requestActivate()
                for (let i = 0; i < 50 && !window.active; ++i)
                    wait(20)
                if (!window.active)
                    continue
                keyClick(Qt.Key_Escape)
                for (let i = 0; i < 50 && window.visible; ++i)
                    wait(20)
            }
            verify(!window.visible, "Escape closed the window")
            window.destroy()
        }

        // Under the splash screen at full opacity the board is left out of the frame; it
        // is drawn again as soon as the splash screen starts to fade, and stays.
        function test_board_left_out_under_the_splash() {
            const component = Qt.createComponent("qrc:/Estatica/View/Main.qml")
            const screens = Qt.createQmlObject("import Estatica.View; ScreensModel {}", windowCase)
            screens.showSplash()
            const window = component.createObject(null, { boardModel: boardModel,
                                                          playersModel: playersModel,
                                                          screensModel: screens })
            window.show()
            const loader = findChildIn(window.contentItem, "boardLoader")
            const splash = findChildIn(window.contentItem, "Frame21")
            tryVerify(() => loader.status === Loader.Ready, 10000)
            compare(splash.opacity, 1)
            verify(!loader.visible)
            screens.hideSplash(300)
            tryVerify(() => splash.opacity < 1 && splash.opacity > 0)
            verify(loader.visible, "seen through the fading splash screen")
            tryCompare(splash, "visible", false)
            verify(loader.visible)
            screens.showSplash(0)
            tryVerify(() => !loader.visible)
            // Gone before the next test's window asks for the focus.
            window.hide()
            window.destroy()
            screens.destroy()
            wait(0)
        }
    }
}
