// The board's animated operations on a clock the test steps (animationClock):
// each one's end state, where it stands on the way, and its duration — not
// finished shortly before it, finished shortly after — also under a time scale.
import QtQuick
import QtTest
import Estatica.View

Item {
    id: top
    width: 1920
    height: 1070

    BoardModel { id: boardModel }
    PlayersModel { id: playersModel }
    Stage {
        id: stage
        players: playersModel
        board: boardModel
    }

    Board {
        id: board
        width: 1920
        height: 1070
        boardModel: boardModel
        playersModel: playersModel
        stage: stage
    }

    // Keeps the animation timer ticking between the tests' animations, so that the
    // stepped clock never hands a new animation the time that passed while none ran.
    property real keeper: 0
    NumberAnimation on keeper { from: 0; to: 1; duration: 1000; loops: Animation.Infinite }

    // Within one frame of the clock either side of a duration.
    readonly property int slack: 40

    function item(name) { return findChildIn(board, name) }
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
    function pole() { return item("rPole") }
    function at(it) { return it.mapToItem(pole(), 0, 0) }
    function fieldAt(n) { return at(item("lPos" + n)) }

    function reset() {
        stage.timeScale = 1
        // Let whatever still runs from an earlier test come to its end.
        animationClock.step(8000)
        boardModel.clear()
        playersModel.clear()
        stage.hidePosInfo()
        stage.restoreStatistics()
        item("rLayCard").opacity = 0
        for (let k = 1; k <= 6; ++k) {
            playersModel.setPanel(k, "Игрок " + k, 1500, 0, k - 1)
            playersModel.showPanel(k, true)
            playersModel.setTokenVisible(k, true)
        }
    }
    // An animation starts ticking once the event loop has run.
    function begin() { util.wait(0) }
    TestCase { id: util; when: false; optional: true }
    function step(ms) { animationClock.step(ms) }
    // Not done just before `ms`, done just after.
    function checkDuration(ticket, ms, what) {
        begin()
        step(ms - slack)
        util.verify(!stage.isDone(ticket), what + " still running before " + ms + " ms")
        step(2 * slack)
        util.verify(stage.isDone(ticket), what + " done after " + ms + " ms")
    }

    TestCase {
        name: "Durations"
        when: windowShown

        function init() { top.reset() }

        function test_duration_data() {
            return [
                { tag: "dice", ms: 2200, run: () => stage.rollDice(2, 5) },
                { tag: "hop", ms: 400, run: () => stage.hop(1, 1) },
                { tag: "to prison", ms: 500, run: () => stage.toPrison(1, 0) },
                { tag: "out of prison", ms: 400,
                  run: () => { playersModel.placeInPrison(1, 2); return stage.outOfPrison(1) } },
                { tag: "prison slide", ms: 400,
                  run: () => { playersModel.placeInPrison(1, 2); return stage.prisonSlide(1, 1) } },
                { tag: "card flight", ms: 2100, run: () => stage.cardFlight(5, 7) },
                { tag: "turn announcement", ms: 300 + 500 + 750 + 300,
                  run: () => stage.announce(7, "Игрок 2", "Ваш ход!!!", 2, 2, 0) },
                { tag: "card announcement", ms: 100 + 500 + 3900 + 300,
                  run: () => stage.announce(2, "Шанс", "Игрок 1 пройдите на старт", 1, 2, 18) },
                { tag: "rent announcement", ms: 300 + 500 + 3900 + 300,
                  run: () => stage.announce(4, "Рента", "Игрок 1 ...", 1, 4, 0) },
                { tag: "winner screen", ms: 500, run: () => stage.showWinner(3) },
                { tag: "information panel", ms: 500, run: () => stage.showPosInfo(6, true) },
                { tag: "turn announcement at half time", ms: (300 + 500 + 750 + 300) / 2, scale: 0.5,
                  run: () => stage.announce(7, "Игрок 2", "Ваш ход!!!", 2, 2, 0) },
                { tag: "dice at double time", ms: 4400, scale: 2, run: () => stage.rollDice(1, 1) },
            ]
        }
        function test_duration(data) {
            stage.timeScale = data.scale !== undefined ? data.scale : 1
            const ticket = data.run()
            verify(ticket > 0)
            checkDuration(ticket, data.ms, data.tag)
        }

        function test_time_scale_zero_finishes_at_once() {
            stage.timeScale = 0
            const ticket = stage.announce(7, "Игрок 2", "Ваш ход!!!", 2, 2, 0)
            begin()
            step(16)
            verify(stage.isDone(ticket))
            verify(!item("lSoob").visible)
        }
    }

    TestCase {
        name: "Dice"
        when: windowShown

        function init() { top.reset() }

        function test_roll() {
            const ticket = stage.rollDice(4, 6)
            begin()
            const c1 = item("imCube1"), c2 = item("imCube2")
            // They start apart, spin and cycle their faces on the way.
            step(16)
            verify(c1.x < 60 && c1.y < 60, "first die from the top left")
            verify(c2.x > 400 && c2.y > 400, "second die from the far corner")
            const faces = {}
            let angle = c1.rotation
            let turned = false
            for (let t = 0; t < 1000; t += 16) {
                step(16)
                faces[String(c1.source)] = true
                turned = turned || Math.abs(c1.rotation - angle) > 1
            }
            verify(Object.keys(faces).length >= 4, "faces cycle")
            verify(turned, "the die spins")
            step(1300)
            verify(stage.isDone(ticket))
            // At rest: where the slides end, at their end angles, showing the throw.
            compare(c1.x, 320)
            compare(c1.y, 170)
            compare(c2.x, 135)
            compare(c2.y, 245)
            compare(c1.rotation, 55)
            compare(c2.rotation, 125)
            verify(String(c1.source).endsWith("die4.svg"))
            verify(String(c2.source).endsWith("die6.svg"))
        }
    }

    TestCase {
        name: "Walk"
        when: windowShown

        function init() { top.reset() }

        function test_hop_data() {
            // From field `from` to `to`: the axis that hops and which way (-1 up or left).
            return [
                { tag: "bottom strip", from: 3, to: 4, axis: "y", sign: -1 },
                { tag: "top strip", from: 24, to: 25, axis: "y", sign: -1 },
                { tag: "corner into the left column", from: 13, to: 14, axis: "x", sign: 1 },
                { tag: "left column", from: 15, to: 16, axis: "x", sign: 1 },
                { tag: "parking corner", from: 19, to: 20, axis: "x", sign: 1 },
                { tag: "right column", from: 36, to: 37, axis: "x", sign: -1 },
                { tag: "onto the start", from: 39, to: 0, axis: "x", sign: -1 },
            ]
        }
        function test_hop(data) {
            playersModel.walkToken(1, data.from)
            const token = item("imPlayer1")
            const start = Qt.point(token.x, token.y)
            stage.beginWalk(1)
            verify(!item("ShadowEffect1").visible, "no shadow while walking")
            const ticket = stage.hop(1, data.to)
            // The model holds the end state at once; the token is still where it was.
            compare(playersModel.player(1).tokenPos, data.to)
            fuzzyCompare(token.x, start.x, 0.01)
            fuzzyCompare(token.y, start.y, 0.01)
            begin()
            step(200)
            const endX = token.baseX, endY = token.baseY
            // Half way: the hop axis 50 beyond the target, the other axis half way (linear).
            const other = data.axis === "y" ? "x" : "y"
            const startOther = other === "x" ? start.x : start.y
            const endOther = other === "x" ? endX : endY
            fuzzyCompare(token[data.axis], (data.axis === "x" ? endX : endY) + 50 * data.sign, 3)
            fuzzyCompare(token[other], (startOther + endOther) / 2, 3)
            step(200 + slack)
            verify(stage.isDone(ticket))
            compare(token.x, endX)
            compare(token.y, endY)
            stage.endWalk(1)
            verify(item("ShadowEffect1").visible, "shadow back after the walk")
        }

        function test_walk_stops_blink_and_keeps_the_turn_mark() {
            const token = item("imPlayer2")
            playersModel.setBlinking(2, true)
            begin()
            step(700)
            fuzzyCompare(token.opacity, 0.5, 0.05)
            step(700)
            fuzzyCompare(token.opacity, 1, 0.05)
            step(350)
            verify(token.opacity < 0.9, "blinks on: " + token.opacity)
            verify(item("rPlayer2Active").visible)
            stage.beginWalk(2)
            compare(token.opacity, 1)
            verify(item("rPlayer2Active").visible, "still the player's turn while walking")
            // Another player's turn: the mark moves, the blink with it.
            playersModel.setBlinking(3, true)
            verify(!item("rPlayer2Active").visible)
            verify(item("rPlayer3Active").visible)
            playersModel.setBlinking(3, false)
            verify(!item("rPlayer3Active").visible)
            compare(item("imPlayer3").opacity, 1)
        }

        function test_walk_raises_frame_rate() {
            stage.beginWalk(1)
            compare(stage.frameRate, 95)
        }
    }

    TestCase {
        name: "Prison"
        when: windowShown

        function init() { top.reset() }

        function test_into_prison() {
            playersModel.walkToken(4, 30)
            const token = item("imPlayer4")
            const from = token.mapToItem(pole(), 0, 0)
            const ticket = stage.toPrison(4, 1)
            compare(token.parent, item("lPrison"))
            const still = token.mapToItem(pole(), 0, 0)
            fuzzyCompare(still.x, from.x, 0.01)
            fuzzyCompare(still.y, from.y, 0.01)
            checkDuration(ticket, 500, "into prison")
            compare(token.x, 95 + 15)
            compare(token.y, 172 - 85 - 10)
        }

        function test_out_of_prison_at_the_release_place() {
            playersModel.placeInPrison(5, 2)
            const token = item("imPlayer5")
            const ticket = stage.outOfPrison(5)
            compare(token.parent, pole())
            checkDuration(ticket, 400, "out of prison")
            const f = fieldAt(10)
            // Centred across, 45 below the field's top: not the field's centre.
            fuzzyCompare(token.x, (item("lPos10").width - 85) / 2 + f.x, 0.01)
            fuzzyCompare(token.y, f.y + 45, 0.01)
            // The next step of a walk puts it back on the walking rule.
            playersModel.walkToken(5, 11)
            fuzzyCompare(token.y, (160 - 85) / 2 + fieldAt(11).y, 0.01)
        }

        function test_slide_left() {
            playersModel.placeInPrison(6, 3)
            const token = item("imPlayer6")
            const ticket = stage.prisonSlide(6, 2)
            begin()
            step(200)
            fuzzyCompare(token.x, 95 * 2.5 + 15, 3)
            step(200 + slack)
            verify(stage.isDone(ticket))
            compare(token.x, 95 * 2 + 15)
        }
    }

    TestCase {
        name: "Overlays"
        when: windowShown

        function init() { top.reset() }

        function test_card_flight() {
            const ticket = stage.cardFlight(3, 2)
            const card = item("cardLayer")
            const f = item("lPos2")
            // It starts over the field, with the field's size, transparent.
            verify(card.visible)
            compare(card.width, f.width)
            compare(card.height, f.height)
            verify(String(item("LImg").source).endsWith("card1.svg"), "treasury face")
            begin()
            step(1500 + 16)
            compare(card.width, 330)
            compare(card.height, 495)
            fuzzyCompare(card.x + card.width / 2, 960, 0.5)
            fuzzyCompare(card.y + card.height / 2, 535, 0.5)
            compare(card.opacity, 1)
            compare(item("rLayCard").opacity, 1)
            verify(!stage.isDone(ticket), "still spinning")
            step(600 + slack)
            verify(stage.isDone(ticket))
            verify(!card.visible)
            // The dark layer stays until the announcement fades it.
            compare(item("rLayCard").opacity, 1)
            const a = stage.announce(2, "Казна", "Игрок 1, получите карту", 1, 8, 3)
            begin()
            step(500 + slack)
            compare(item("rLayCard").opacity, 0)
            step(5000)
            verify(stage.isDone(a))
        }

        // Turned away, the card shows its back; facing the room again, its face.
        function test_card_turns_show_the_back() {
            stage.cardFlight(3, 2)
            const spin = item("cardLayer").transform[0]
            const face = item("LImg"), back = item("LImgBack")
            for (const [angle, away] of [[0, false], [60, false], [120, true], [180, true],
                                         [260, true], [300, false], [360 + 180, true], [2160, false]]) {
                spin.angle = angle
                compare(back.visible, away, "back at " + angle)
                compare(face.visible, !away, "face at " + angle)
            }
        }

        function test_chance_card_face() {
            stage.cardFlight(20, 22)
            verify(String(item("LImg").source).endsWith("card0.svg"))
        }

        function test_announcement_data() {
            return [
                { tag: "turn", kind: 7, fadeIn: 300, hold: 750, picture: 2 },
                { tag: "card", kind: 2, fadeIn: 100, hold: 3900, picture: 3 },
                { tag: "prison", kind: 0, fadeIn: 300, hold: 3900, picture: 7 },
            ]
        }
        function test_announcement(data) {
            const soob = item("lSoob"), panel = item("rSoob"), glow = item("Image3")
            const ticket = stage.announce(data.kind, "Заголовок", "Текст объявления", 4, data.picture, 0)
            verify(soob.visible)
            compare(soob.opacity, 0)
            compare(panel.y, -panel.height, "above the window")
            compare(item("tSoobTitle").text, "Заголовок")
            compare(item("tSoobText").text, "Текст объявления")
            verify(String(item("imSoobFigure").source).endsWith("token3.svg"), "player 4's token")
            verify(String(item("imSoobCard").source).endsWith("card" + data.picture + ".svg"))
            begin()
            step(data.fadeIn + 16)
            compare(soob.opacity, 1)
            verify(panel.y < 0, "the drop has only begun")
            step(300)
            verify(glow.opacity === 0 || glow.opacity < 0.5, "glow comes after 0.4 s")
            step(200 + 16)
            // Settled in the vertical middle and held; the glow is up 0.6 s into the drop.
            fuzzyCompare(panel.y, (1070 - panel.height) / 2, 0.5)
            step(100)
            fuzzyCompare(glow.opacity, 1, 0.01)
            step(data.hold - 200)
            compare(soob.opacity, 1)
            verify(!stage.isDone(ticket))
            step(100 + 150 + 16)
            compare(glow.opacity, 0)
            verify(soob.opacity < 1 && soob.opacity > 0, "fading out")
            step(150 + slack)
            verify(stage.isDone(ticket))
            verify(!soob.visible)
        }

        // The splash screen that follows lies over the board in the window (ScreensModel).
        function test_winner_screen() {
            const screen = item("rWinnerGame")
            const ticket = stage.showWinner(5)
            verify(screen.visible)
            compare(screen.opacity, 0)
            verify(String(item("imWinnerLogo").source).endsWith("token4.svg"))
            checkDuration(ticket, 500, "winner fade")
            compare(screen.opacity, 1)
            // It stays under the splash screen's return, then goes.
            stage.closeWinner()
            verify(screen.visible)
            begin()
            step(1050 + slack)
            verify(!screen.visible)
        }
    }

    TestCase {
        name: "InfoPanel"
        when: windowShown

        function init() { top.reset() }

        readonly property var street: ({ pos: 1, name: "Улица Затонская", typeNedv: "street",
                                         Cost: 60, CostHome: 50, CostHotel: 50, LevelEmpty: 2,
                                         Level1: 10, Level2: 30, Level3: 90, Level4: 160,
                                         LevelHotel: 250, Zalog: 30, Kvartal: 1, TekLevel: 0 })
        function withFields(base, extra) {
            const o = {}
            for (const k in base) o[k] = base[k]
            for (const k in extra) o[k] = extra[k]
            return o
        }
        function text(name) { return item(name).text }
        function colour(name) { return item(name).color }
        // The row that applies now: its group's colour, kept legible on the panel.
        function highlight() {
            const h = item("cpPosInfo").highlightColor
            verify(!Qt.colorEqual(h, label) && !Qt.colorEqual(h, value))
            return h
        }
        function show(values) {
            stage.posInfo.load(values)
            const ticket = stage.showPosInfo(values.pos, true)
            begin()
            step(500 + slack)
            verify(stage.isDone(ticket))
        }
        readonly property color label: "#FFF5F5F5"
        readonly property color value: "#FF0090F6"

        function test_street_data() {
            const rows = ["Text80", "Text81", "Text82", "Text83", "Text84", "Text85"]
            const values = ["tBuyInfoLevelEmpty", "tBuyInfoLevel1", "tBuyInfoLevel2",
                            "tBuyInfoLevel3", "tBuyInfoLevel4", "tBuyInfoLevelHotel"]
            return [
                { tag: "unowned", extra: {}, lit: -1, bare: "2$" },
                { tag: "owned, no houses", extra: { SobstvennikId: 2, ownerColor: 0xFF344FB9,
                                                    ownerImageId: 4 }, lit: 0, bare: "2$" },
                { tag: "whole group, no houses", extra: { SobstvennikId: 2, AllZOne: true,
                                                          LevelEmpty: 20 }, lit: 0, bare: "40$" },
                { tag: "three houses", extra: { SobstvennikId: 3, AllZOne: true, TekLevel: 3 },
                  lit: 3, bare: "4$" },
                { tag: "hotel", extra: { SobstvennikId: 3, TekLevel: 5 }, lit: 5, bare: "2$" },
            ].map(r => { r.rows = rows; r.values = values; return r })
        }
        function test_street(data) {
            show(withFields(street, data.extra))
            verify(item("lPosInfoStreet").visible)
            verify(!item("lPosInfoVokzal").visible)
            verify(!item("lPosInfoJKH").visible)
            compare(text("tPosInfoName"), "Улица Затонская")
            compare(item("rPosInfoFon").color, Qt.color("#AF814300"))
            verify(String(item("imPosInfoType").source).endsWith("street.svg"))
            compare(text("tBuyInfoLevelEmpty"), data.bare)
            compare(text("tBuyInfoLevel3"), "90$")
            compare(text("tBuyInfoLevelHotel"), "250$")
            compare(text("tBuyInfoCostHome"), "50$")
            compare(text("tBuyInfoCostHotel"), "50$")
            compare(text("tBuyInfoZalog"), "30$")
            compare(text("Text82"), " - 2 дома")
            compare(text("Text86"), "Постройка дома")
            for (let i = 0; i < 6; ++i) {
                const lit = i === data.lit
                compare(colour(data.rows[i]), lit ? highlight() : label, data.rows[i])
                compare(colour(data.values[i]), lit ? highlight() : value, data.values[i])
            }
            const owned = data.extra.SobstvennikId !== undefined
            compare(item("Text100").visible, !owned)
            compare(item("tPosInfoBuy").visible, !owned)
            compare(item("tInfoPrenadl").visible, owned)
            if (!owned) {
                compare(text("tPosInfoBuy"), "60$")
                compare(item("rInfoPrenadl").color, Qt.color("#D2616161"))
                verify(!item("imPosInfoLogo").visible)
            }
            if (data.extra.ownerImageId === 4) {
                compare(item("rInfoPrenadl").color, Qt.color("#FF344FB9"))
                verify(String(item("imPosInfoLogo").source).endsWith("token4.svg"))
            }
        }

        function test_station_highlights_the_owners_stations() {
            show({ pos: 15, name: "Западный вокзал", typeNedv: "vokzal", Cost: 200, Level1: 25,
                   Level2: 50, Level3: 100, Level4: 200, Zalog: 100, Kvartal: 9, TekLevel: 1,
                   SobstvennikId: 2, ownerStations: 3, ownerColor: 0xFF344FB9, ownerImageId: 1 })
            verify(item("lPosInfoVokzal").visible)
            verify(!item("lPosInfoStreet").visible)
            compare(item("rPosInfoFon").color, Qt.color("#AF006998"))
            verify(String(item("imPosInfoType").source).endsWith("station.svg"))
            compare(text("tBuyVokzalLevel3"), "100$")
            compare(text("tBuyVokzalZalog"), "100$")
            compare(text("Text97"), " - 3 вокзала")
            compare(colour("Text97"), highlight())
            compare(colour("tBuyVokzalLevel3"), highlight())
            compare(colour("Text95"), label)
            compare(colour("tBuyVokzalLevel1"), value)
        }

        function test_utility_data() {
            return [
                { tag: "electric company, one held", pos: 12, level: 1, picture: "electric.svg",
                  lit: ["Text91", "Text92"], plain: ["Text90", "Text89"] },
                { tag: "boiler house, both held", pos: 28, level: 2, picture: "boiler.svg",
                  lit: ["Text90", "Text89"], plain: ["Text91", "Text92"] },
            ]
        }
        function test_utility(data) {
            show({ pos: data.pos, name: "Котельная", typeNedv: "jkh", Cost: 150, Zalog: 75,
                   Kvartal: 10, TekLevel: data.level, SobstvennikId: 4, ownerColor: 0xFF35B2B2 })
            verify(item("lPosInfoJKH").visible)
            verify(String(item("imPosInfoType").source).endsWith(data.picture))
            compare(text("Text92"), "x4")
            compare(text("Text89"), "x10")
            compare(text("tBuyJkhZalog"), "75$")
            for (const n of data.lit)
                compare(colour(n), highlight(), n)
            compare(colour(data.plain[0]), label)
            compare(colour(data.plain[1]), value)
        }

        function test_other_kind_keeps_the_tables() {
            show({ pos: 5, name: "Южный вокзал", typeNedv: "vokzal", Cost: 200, Kvartal: 9 })
            show({ pos: 4, name: "Заплати за такси", typeNedv: "nalog", Cost: 200, Kvartal: 0 })
            compare(text("tPosInfoName"), "Заплати за такси")
            verify(item("lPosInfoVokzal").visible, "the station table stays")
            compare(item("rPosInfoFon").color, Qt.color("#AF006998"), "the band keeps its colour")
        }

        function test_mortgage_ribbon() {
            show(withFields(street, { SobstvennikId: 1, InZalog: true }))
            verify(item("rInfoZalog").visible)
            compare(item("rInfoZalog").rotation, 45)
            // Redeemed and refreshed: the ribbon goes, nothing slides.
            stage.posInfo.load(withFields(street, { SobstvennikId: 1 }))
            verify(!item("rInfoZalog").visible)
        }

        function test_slide_data() {
            // pos, shift (x, y) before the slide, whether the statistics move over the dice
            return [
                { tag: "bottom strip", pos: 3, dx: 0, dy: 100, left: true },
                { tag: "bottom, centre side", pos: 9, dx: 0, dy: 100, left: false },
                { tag: "left column", pos: 16, dx: -100, dy: 0, left: false },
                { tag: "top strip", pos: 24, dx: 0, dy: -100, left: false },
                { tag: "top strip, right", pos: 29, dx: 0, dy: -100, left: true },
                { tag: "right column", pos: 37, dx: 100, dy: 0, left: true },
                { tag: "corner 13", pos: 13, dx: 0, dy: 0, left: false },
                { tag: "corner 20", pos: 20, dx: 0, dy: 0, left: false },
                { tag: "start", pos: 0, dx: 0, dy: 0, left: false },
            ]
        }
        function test_slide(data) {
            const panel = item("cpPosInfo")
            stage.placePosInfo(data.pos)
            const home = Qt.point(panel.x, panel.y)
            stage.posInfo.load(withFields(street, { pos: data.pos }))
            const ticket = stage.showPosInfo(data.pos, true)
            compare(panel.x, home.x + data.dx)
            compare(panel.y, home.y + data.dy)
            compare(item("lPlayerStatistics").inPoleLeft, data.left)
            begin()
            step(250)
            verify(panel.opacity > 0.3 && panel.opacity < 0.6, "fading in: " + panel.opacity)
            step(250 + slack)
            verify(stage.isDone(ticket))
            compare(panel.x, home.x)
            compare(panel.y, home.y)
            compare(panel.opacity, 0.9)
            // The turn's end takes the statistics home and fades the panel out.
            stage.restoreStatistics()
            stage.fadeOutPosInfo()
            step(500 + slack)
            compare(panel.opacity, 0)
            verify(!panel.visible)
            compare(item("lPlayerStatistics").inPoleLeft, false)
        }

        function test_refresh_in_a_trade_does_not_slide() {
            const panel = item("cpPosInfo")
            stage.placePosInfo(6)
            stage.posInfo.load(withFields(street, { pos: 6 }))
            const ticket = stage.showPosInfo(6, false)
            verify(stage.isDone(ticket), "nothing to wait for")
            compare(panel.opacity, 0)
        }

        function test_place_follows_the_walk_data() {
            const side = 1920 / 14 + 32
            return [
                // bottom: above the bottom strip, kept inside the inner area
                { tag: "field 1", pos: 1, x: 1920 - side - 10 - 430, y: 1070 - 160 - 600 - 10 },
                { tag: "field 11", pos: 11, x: side + 10, y: 1070 - 160 - 600 - 10 },
                { tag: "field 25", pos: 25, x: (5 * 1920 / 14 + (1920 / 14 - 85) / 2) - 215 + 50, y: 170 },
                // columns: the height of the token's top within the board, mapped into the
                // room between the strips
                { tag: "left column", pos: 16, x: side + 10, y: 555 / 1070 * 150 + 170 },
                { tag: "right column", pos: 38, x: 1920 - 430 - side - 10, y: 680 / 1070 * 150 + 170 },
            ]
        }
        function test_place_follows_the_walk(data) {
            stage.placePosInfo(data.pos)
            const panel = item("cpPosInfo")
            fuzzyCompare(panel.x, data.x, 0.01)
            fuzzyCompare(panel.y, data.y, 0.01)
        }
    }

    TestCase {
        name: "ShowScreenshots"
        when: windowShown

        function init() { top.reset() }

        function save(name) {
            waitForRendering(board)
            const path = screenshotDir + "/" + name
            const image = grabImage(board)
            image.save(path)
            console.log("screenshot: " + path)
        }
        function dress() {
            const names = ["Аня", "Борис", "Вера"]
            for (let k = 1; k <= 3; ++k)
                playersModel.setPanel(k, names[k - 1], [1320, 980, 1610][k - 1], 0, [0, 5, 9][k - 1])
            for (let k = 4; k <= 6; ++k) {
                playersModel.showPanel(k, false)
                playersModel.setTokenVisible(k, false)
            }
            playersModel.placeToken(1, 8)
            playersModel.placeToken(2, 16)
            playersModel.placeToken(3, 24)
            boardModel.setOwnerColor(6, 0xFFB73636)
            boardModel.setOwnerColor(8, 0xFFB73636)
            boardModel.setOwnerColor(9, 0xFFB73636)
            boardModel.setBuildings(8, 3)
            playersModel.setBlinking(1, true)
        }

        function test_announcement() {
            dress()
            stage.announce(4, "Рента", "Борис Вы остановились на улице пренадлежащей Аня, оплатите ренту в сумме 270$",
                           2, 4, 0)
            begin()
            step(300 + 500 + 700)
            save("show-announcement.png")
            step(4000)
        }
        function test_card_in_flight() {
            dress()
            stage.cardFlight(22, 22)
            begin()
            step(1100)
            save("show-card-flight.png")
            step(1200)
            step(5000)
        }
        function test_information_panel() {
            dress()
            stage.placePosInfo(8)
            stage.posInfo.load({ pos: 8, name: "Улица Луговая", typeNedv: "street", Cost: 100,
                                 CostHome: 50, CostHotel: 50, LevelEmpty: 6, Level1: 30,
                                 Level2: 90, Level3: 270, Level4: 400, LevelHotel: 550,
                                 Zalog: 50, Kvartal: 2, TekLevel: 3, AllZOne: true,
                                 SobstvennikId: 1, ownerColor: 0xFFB73636, ownerImageId: 0 })
            stage.showPosInfo(8, true)
            begin()
            step(600)
            save("show-info-panel.png")
        }
        function test_dice_rolling() {
            dress()
            stage.rollDice(3, 5)
            begin()
            step(700)
            save("show-dice.png")
            step(1600)
        }
    }
}
