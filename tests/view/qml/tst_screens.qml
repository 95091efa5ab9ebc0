import QtQuick
import QtTest
import Estatica.View

// The splash screen over the board and the lobby on it, with the link's lobby model
// (`lobbyFixture`) and a screens model the tests switch.
Item {
    id: top
    width: 1920
    height: 1070

    BoardModel { id: boardModel }
    PlayersModel { id: playersModel }
    ScreensModel { id: screens }

    Board {
        id: board
        width: 1920
        height: 1070
        boardModel: boardModel
        playersModel: playersModel
        screensModel: screens
        lobbyModel: lobbyFixture.model
        joinInfo: joinFixture
    }
    // Over the whole board, as in the window.
    SplashScreen {
        width: 1920
        height: 1070
        screensModel: screens
        lobbyModel: lobbyFixture.model
        joinInfo: joinFixture
    }

    readonly property string design: "PF BeauSans Pro"
    Component { id: lateLobby; LobbyScreen { width: 1920; height: 1070 } }

    function item(name) { return findChildIn(top, name) }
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
    function allTexts(root) {
        let found = []
        let queue = [root]
        while (queue.length > 0) {
            const o = queue.shift()
            if (o.text !== undefined && o.font !== undefined && o.wrapMode !== undefined)
                found.push(o)
            for (let i = 0; i < o.children.length; ++i)
                queue.push(o.children[i])
        }
        return found
    }
    // Place of an item in the frame's coordinates.
    function place(it, frame) { return it.mapToItem(frame, 0, 0) }
    function reset() {
        screens.hideSplash()
        screens.hideLobby()
        screens.hideLoading()
        screens.setNotice("")
        screens.setGameRunning(false)
        screens.setMenuOpener("")
        lobbyFixture.clear()
    }
    function save(test, frame, name) {
        test.waitForRendering(frame)
        test.wait(100)
        const path = screenshotDir + "/" + name
        const image = test.grabImage(top)
        image.save(path)
        console.log("screenshot: " + path)
        // A drawn screen, not a blank picture.
        test.verify(image.pixel(960, 80) !== image.pixel(960, 1000))
    }

    TestCase {
        id: splash
        name: "Splash"
        when: windowShown

        function init() { top.reset() }

        // Element, place and size in the frame, text, pixel size and colour.
        function test_elements_data() {
            return [
                { tag: "Layout1", x: 0, y: 0, w: 530, h: 648 },
                { tag: "Rectangle3", x: 50, y: 50, w: 450, h: 255, fill: "#E1191F22", radius: 5 },
                { tag: "Text5", text: "Одинаковое число очков на обоих кубиках", size: 21, color: "#FFE0D6A6" },
                { tag: "Text6", size: 18, color: "#FFB4B4B4", contains: "тюрьм" },
                { tag: "Layout2", x: 1390, y: 0, w: 530, h: 648 },
                { tag: "Rectangle1", x: 1390 + 530 - 50 - 480, y: 50, w: 480, h: 151, fill: "#E1191F22", radius: 5 },
                { tag: "Rectangle2", y: 251, w: 500, h: 254, fill: "#E1191F22", radius: 5 },
                { tag: "Text1", text: "АУКЦИОН", size: 21, color: "#FFE0D6A6" },
                { tag: "Text2", size: 18, color: "#FFB4B4B4",
                  text: "Если по истечению времени у нескольких игроков максимальня ставка, то победа в аукционе засчитывается случайным образом между игроками сделавшими максимальную ставку!" },
                { tag: "Text3", text: "ВЛАДЕНИЕ НЕДВИЖИМОСТЬЮ", size: 21, color: "#FFE0D6A6" },
                { tag: "Text4", size: 18, color: "#FFB4B4B4", contains: "квартал" },
                { tag: "Image1", x: 0, y: 0, w: 1920, h: 1070 },
                { tag: "Image2", x: 530, y: -85, w: 860, h: 367 },
                { tag: "Image4", x: 530, y: 1070 - 372 + 50, w: 860, h: 372 },
                { tag: "Rectangle4", x: 0, y: 648, w: 1920, h: 422, fill: "#E1191F22" },
                { tag: "Image3", x: 70, w: 450, h: 392 },
                { tag: "Text7", y: 648 + 30, text: "ЭСТАТИКА", size: 39, color: "#FFE0D6A6" },
                { tag: "Text8", size: 21, color: "#FFD0D0D0", contains: "Эстатика" },
                { tag: "Text9", x: 12, y: 648 + 387, w: 361, h: 32, size: 16, color: "#FF888888", opacity: 0.7 },
                { tag: "Layout4", x: 776, y: 648 + 344, w: 601, h: 56, hidden: true },
                { tag: "Text11", text: "Загрузка игры", size: 16 },
                { tag: "Rectangle5", w: 601, h: 3, fill: "#82FFFFFF", radius: 1.5 },
                { tag: "Rectangle6", w: 0, fill: "#F0FFFFFF" },
                { tag: "Arc1", x: 1865, y: 1019, w: 30, h: 30, turning: true },
                { tag: "Arc2", x: 1860, y: 1014, w: 40, h: 40, turning: true },
                { tag: "Text10", x: 1640, y: 1006, w: 211, text: "Ожидание игроков...", size: 18, color: "silver" },
                { tag: "Image5" },
                { tag: "joinCard" },
            ]
        }
        function test_elements(data) {
            screens.showSplash()
            const frame = item("Frame21")
            const it = findChildIn(frame, data.tag)
            verify(it !== null, data.tag)
            // A turning arc's mapped corner turns with it: its own place then.
            const p = data.turning ? Qt.point(it.x, it.y) : place(it, frame)
            if (data.x !== undefined) compare(p.x, data.x, "x")
            if (data.y !== undefined) compare(p.y, data.y, "y")
            if (data.w !== undefined) compare(it.width, data.w, "width")
            if (data.h !== undefined) compare(it.height, data.h, "height")
            if (data.fill !== undefined) compare(it.color, Qt.color(data.fill), "fill")
            if (data.radius !== undefined) compare(it.radius, data.radius, "radius")
            if (data.text !== undefined) compare(it.text, data.text)
            if (data.contains !== undefined) verify(it.text.indexOf(data.contains) >= 0, it.text)
            if (data.size !== undefined) compare(it.font.pixelSize, data.size, "size")
            if (data.color !== undefined) compare(it.color, Qt.color(data.color), "colour")
            if (data.opacity !== undefined) compare(it.opacity, data.opacity, "opacity")
            if (data.hidden) verify(!it.visible, "hidden")
            if (it.source !== undefined && it.source !== "") {
                // Pictures load off the main thread, at the size they are shown.
                verify(it.asynchronous, data.tag + " asynchronous")
                verify(it.sourceSize.width >= it.width && it.sourceSize.width <= 2 * it.width,
                       data.tag + " sourceSize")
                tryCompare(it, "status", Image.Ready)
            }
        }

        // The version of the build, as four numbers.
        function test_version() {
            let parts = buildVersion.split(".")
            while (parts.length < 4)
                parts.push("0")
            compare(item("Text9").text, "Версия: " + parts.join(".") + " Beta")
            verify(/^Версия: \d+\.\d+\.\d+\.\d+ Beta$/.test(item("Text9").text))
        }

        // Every text of both screens asks for the common family.
        function test_font() {
            for (const name of ["Frame21", "Frame11"]) {
                const texts = allTexts(item(name))
                verify(texts.length >= (name === "Frame21" ? 11 : 2), name + " " + texts.length)
                for (const t of texts)
                    compare(t.font.family, top.design, t.objectName)
            }
        }

        // The spinners and the pulse run whenever the screen is shown, also the
        // second time; hidden, they stop.
        function test_spinners() {
            const frame = item("Frame21")
            verify(!frame.visible)
            for (const a of frame.animations)
                verify(!a.running)
            for (let round = 0; round < 2; ++round) {
                screens.showSplash()
                tryCompare(frame, "visible", true)
                compare(frame.opacity, 1)
                for (const a of frame.animations)
                    verify(a.running, "round " + round)
                const turned = item("Arc1").rotation
                tryVerify(() => item("Arc1").rotation !== turned)
                screens.hideSplash()
                tryCompare(frame, "visible", false)
                for (const a of frame.animations)
                    verify(!a.running)
            }
        }

        // Faded in over 0.3 s (the game menu) or 1 s (after the winner), out over
        // 0.3 s, each from the opacity the screen has; at once without a time.
        function test_fades() {
            const frame = item("Frame21")
            const fade = frame.fade.animation
            screens.showSplash(1000)
            verify(fade.running)
            compare(fade.duration, 1000)
            compare(fade.from, 0)
            compare(fade.to, 1)
            verify(frame.visible)
            tryCompare(frame, "opacity", 1, 5000)
            verify(!fade.running)
            screens.hideSplash(300)
            compare(fade.duration, 300)
            compare(fade.from, 1)
            compare(fade.to, 0)
            tryCompare(frame, "visible", false, 5000)
            screens.showSplash(300)
            screens.hideSplash()
            verify(!fade.running)
            compare(frame.opacity, 0)
            verify(!frame.visible)
        }

        // The loading bar of a saved game: hidden, then growing with the share loaded.
        function test_loading_bar() {
            screens.showSplash()
            // The auction panel has elements of the same names: look in the splash screen.
            const layout = findChildIn(item("Frame21"), "Layout4")
            const bar = findChildIn(item("Frame21"), "Rectangle6")
            verify(!layout.visible)
            for (const [share, width] of [[0, 0], [0.5, 300.5], [1, 601], [7, 601], [-1, 0]]) {
                screens.showLoading(share)
                verify(layout.visible)
                compare(bar.width, width, "share " + share)
            }
            screens.hideLoading()
            verify(!layout.visible)
            compare(bar.width, 0)
        }

        // The menu's backdrop names who opened the menu, and says the game is paused.
        function test_menu_opener() {
            screens.showSplash()
            verify(!item("tMenuOpener").visible)
            screens.setMenuOpener("Борис")
            verify(item("tMenuOpener").visible)
            compare(item("tMenuOpener").text, "Меню открыл(а): Борис")
            compare(item("Text10").text, "Игра на паузе")
            screens.setMenuOpener("")
            compare(item("Text10").text, "Ожидание игроков...")
        }

        // A save's notice gives way to the loading bar in the same place.
        function test_notice_gives_way_to_the_loading_bar() {
            screens.showSplash()
            screens.setNotice("Игра сохранена")
            verify(item("tNotice").visible)
            screens.showLoading(0.3)
            verify(findChildIn(item("Frame21"), "Layout4").visible)
            verify(!item("tNotice").visible)
            screens.hideLoading()
            verify(item("tNotice").visible)
        }

        // Before a game the room sees itself: who has joined, with figure and ready
        // mark, and the countdown; not while a game runs under the menu.
        function test_players_joined() {
            screens.showSplash()
            const panel = item("rSplashPlayers")
            verify(!panel.visible, "nobody yet")
            lobbyFixture.add("Аня", 3)
            lobbyFixture.add("Борис <b>Б</b>", 1)
            lobbyFixture.mark(0, true)
            lobbyFixture.mark(1, false)
            verify(panel.visible)
            const rows = item("lvSplashPlayers")
            compare(rows.count, 2)
            tryVerify(() => findChildIn(panel, "splashPlayer1") !== null)
            const first = findChildIn(panel, "splashPlayer0")
            const second = findChildIn(panel, "splashPlayer1")
            compare(findChildIn(first, "name").text, "Аня")
            compare(findChildIn(first, "mark").text, "готов")
            compare(findChildIn(second, "mark").text, "не готов")
            // A name is shown as typed, never as markup.
            compare(findChildIn(second, "name").textFormat, Text.PlainText)
            lobbyFixture.countdown(8000)
            verify(item("tSplashStatus").text.indexOf("До начала игры 8") === 0, item("tSplashStatus").text)
            verify(Contrast.ratio(item("tSplashStatus").color, Contrast.composed("#E1191F22", "white")) >= 4.5)
            // Inside the left column, between the rule panel and the band.
            const p = place(panel, item("Frame21"))
            verify(p.y >= 305 && p.y + panel.height <= 648, p.y)
            screens.setGameRunning(true)
            verify(!panel.visible, "the menu's backdrop shows no lobby")
        }

        // The join card fills its place: wide on the splash screen, code on the left,
        // everything inside the card (it is first made narrow, then given its place).
        function test_join_card() {
            screens.showSplash()
            const place = item("joinCard")
            const qr = findChildIn(place, "joinQr")
            verify(qr !== null)
            tryCompare(qr, "status", Image.Ready)
            compare(qr.mapToItem(place, 0, 0).x, 20)
            let pins = []
            let queue = [place]
            while (queue.length > 0) {
                const o = queue.shift()
                if (o.objectName === "joinPin")
                    pins.push(o)
                for (let i = 0; i < o.children.length; ++i)
                    queue.push(o.children[i])
            }
            compare(pins.length, 2)
            compare(pins[0].text, "4821")
            for (const pin of pins) {
                const p = pin.mapToItem(place, 0, 0)
                verify(p.x > qr.width + 20 && p.x + pin.width <= place.width, "PIN inside the card")
            }
        }

        // A failed save or load says so where the loading bar would be.
        function test_notice() {
            screens.showSplash()
            const notice = item("tNotice")
            verify(!notice.visible)
            screens.setNotice("Игра не сохранена")
            verify(notice.visible)
            compare(notice.text, "Игра не сохранена")
            compare(notice.font.family, top.design)
            screens.setNotice("")
            verify(!notice.visible)
        }

        function test_screenshot() {
            screens.showSplash()
            save(splash, item("Frame21"), "splash.png")
        }
    }

    TestCase {
        id: lobby
        name: "Lobby"
        when: windowShown

        function init() { top.reset() }

        function test_elements_data() {
            return [
                { tag: "Image1", x: 0, y: 0, w: 1920, h: 1070 },
                { tag: "Image4", x: 595, y: 0, w: 730, h: 1070 },
                { tag: "Rectangle2", x: 595, y: 0, w: 730, h: 1070, fill: "#0FB9B9B9", border: "#416A6A6A", radius: 0 },
                { tag: "Image2", x: 685, y: 50, w: 550, h: 300 },
                { tag: "Text1", y: 350, h: 50, text: "Игроки:", size: 23, color: "#FFCFCFCF" },
                { tag: "lbPlayers", x: 710, w: 500 },
                { tag: "Layout5", h: 56, y: 1070 - 70 - 56 },
                { tag: "tGameStartTime", text: "Ожидание игроков...", size: 30 },
                { tag: "GlowEffect1" },
                { tag: "joinCard" },
            ]
        }
        function test_elements(data) {
            screens.showLobby()
            const frame = item("Frame11")
            const it = findChildIn(frame, data.tag)
            verify(it !== null, data.tag)
            const p = place(it, frame)
            if (data.x !== undefined) compare(p.x, data.x, "x")
            if (data.y !== undefined) compare(p.y, data.y, "y")
            if (data.w !== undefined) compare(it.width, data.w, "width")
            if (data.h !== undefined) compare(it.height, data.h, "height")
            if (data.fill !== undefined) compare(it.color, Qt.color(data.fill), "fill")
            if (data.border !== undefined) compare(it.border.color, Qt.color(data.border), "border")
            if (data.radius !== undefined) compare(it.radius, data.radius, "radius")
            if (data.text !== undefined) compare(it.text, data.text)
            if (data.size !== undefined) compare(it.font.pixelSize, data.size, "size")
            if (data.color !== undefined) compare(it.color, Qt.color(data.color), "colour")
        }

        // A place of the table's automated player reads "бот" and its level under the
        // name; a person's place has no such line.
        function test_a_bots_place_shows_its_level() {
            screens.showLobby()
            const frame = item("Frame11")
            lobbyFixture.add("Аня", 3)
            lobbyFixture.addBot("Бот 1", 11, "сильный")
            waitForRendering(frame)
            const person = findChildIn(findChildIn(frame, "lbPlayersItem0"), "botLevel")
            const bot = findChildIn(findChildIn(frame, "lbPlayersItem1"), "botLevel")
            verify(!person.visible)
            verify(bot.visible)
            compare(bot.text, "бот · сильный")
            compare(bot.textFormat, Text.PlainText)
            compare(findChildIn(findChildIn(frame, "lbPlayersItem1"), "text").text, "Бот 1")
            // Inside its place, under the name.
            const name = findChildIn(findChildIn(frame, "lbPlayersItem1"), "text")
            // The name is centred in its box: its letters end above the level's line.
            verify(name.y + (name.height + name.contentHeight) / 2 <= bot.y, bot.y)
            verify(bot.y + bot.height <= findChildIn(frame, "lbPlayersItem1").height, bot.y)
        }

        // A controller's text is shown as it was typed: markup in a name is neither
        // drawn nor followed (the image it names is not fetched). Every text of the
        // board and its screens is plain.
        function test_markup_is_shown_as_typed() {
            screens.showLobby()
            const frame = item("Frame11")
            const typed = ["<s>Аня</s>", "<img src=\"http://127.0.0.1:9/x.png\">", "<h1>Б</h1>"]
            lobbyFixture.add("Аня", 3)
            for (const name of typed)
                lobbyFixture.add(name, 0)
            waitForRendering(frame)
            const plain = findChildIn(findChildIn(frame, "lbPlayersItem0"), "text")
            for (let i = 0; i < typed.length; ++i) {
                const text = findChildIn(findChildIn(frame, "lbPlayersItem" + (i + 1)), "text")
                compare(text.text, typed[i])
                compare(text.textFormat, Text.PlainText, typed[i])
                // The tags take room as letters do: wider than the bare name.
                verify(text.implicitWidth > plain.implicitWidth, typed[i])
            }
            const texts = allTexts(top)
            verify(texts.length > 40, "the board's texts found")
            for (const t of texts)
                if (t.textFormat !== undefined)
                    compare(t.textFormat, Text.PlainText, (t.objectName || "a text") + ": " + t.text)
        }

        // Part of the look follows the lobby: the caption from the first
        // registration, the items' frames by their marks, the status line's
        // colours, the list's opacity and the pulse.
        function test_players() {
            screens.showLobby()
            const frame = item("Frame11")
            const caption = findChildIn(frame, "Text1")
            const list = findChildIn(frame, "lbPlayers")
            const status = findChildIn(frame, "tGameStartTime")
            const glow = findChildIn(frame, "GlowEffect1")
            verify(!caption.visible)
            compare(list.count, 0)
            compare(status.text, "Ожидание игроков...")

            lobbyFixture.add("Аня", 3)
            lobbyFixture.add("Борис", 0)
            lobbyFixture.add("Вера", 7)
            verify(caption.visible)
            compare(list.count, 3)
            compare(status.color, Qt.color("#FFB2A7A7"))
            compare(glow.color, Qt.color("#FFB2A7A7"))
            compare(list.opacity, 1)
            verify(frame.pulse.running)

            const names = ["Аня", "Борис", "Вера"]
            const figures = [3, 0, 7]
            for (let i = 0; i < 3; ++i) {
                tryVerify(() => list.itemAtIndex(i) !== null)
                const row = list.itemAtIndex(i)
                verify(row !== null, "item " + i)
                compare(row.height, 85)
                compare(findChildIn(row, "text").text, names[i])
                compare(findChildIn(row, "icon").source, Qt.resolvedUrl(Pictures.figure(figures[i])))
                compare(findChildIn(row, "text").font.family, top.design)
            }
            const frameOf = i => findChildIn(list.itemAtIndex(i), "Rectangle23")
            const unmarked = Qt.color("" + frameOf(1).color) // a copy, not a reference
            lobbyFixture.mark(0, true)
            lobbyFixture.mark(1, false)
            compare(frameOf(0).border.color, Qt.color("#000CFF0C"))
            compare(frameOf(0).color, Qt.color("#1E0CFF0C"))
            compare(frameOf(1).border.color, Qt.color("#1EC4C4C4"))
            compare(frameOf(1).color, Qt.color("#1EC4C4C4"))
            compare(frameOf(2).color, unmarked)

            lobbyFixture.mark(1, true)
            lobbyFixture.mark(2, true)
            lobbyFixture.countdown(9900)
            verify(status.text.indexOf("До начала игры 9") === 0, status.text)
            // The countdown's red, lightened to read on its plate.
            verify(status.color.hslHue < 0.02 && status.color.r > 1.4 * status.color.g, status.color)
            compare(glow.color, Qt.color("#B4DC0000"))
            compare(list.opacity, 0.5)
            verify(!frame.pulse.running)
            compare(status.opacity, 1)
        }

        // The frosted panel is made once per showing, only after the fade-in.
        function test_blur() {
            const frame = item("Frame11")
            const before = frame.blurCount
            screens.showLobby(300)
            tryVerify(() => frame.opacity > 0 && frame.opacity < 1)
            compare(frame.blurCount, before)
            verify(frame.timerBlur.running)
            tryCompare(frame, "opacity", 1, 5000)
            tryCompare(frame, "blurCount", before + 1)
            verify(!frame.timerBlur.running)
            verify(findChildIn(frame, "glass").visible)
            wait(200)
            compare(frame.blurCount, before + 1)
            screens.hideLobby(300)
            tryCompare(frame, "visible", false, 5000)
            screens.showLobby(300)
            verify(!findChildIn(frame, "glass").visible)
            tryCompare(frame, "blurCount", before + 2, 5000)
        }

        // A lobby shown before the screen is made (the board loads after the first
        // frame) is there at once and still gets its panel.
        function test_shown_before_made() {
            screens.showLobby(300)
            const late = lateLobby.createObject(top, { screensModel: screens, lobbyModel: lobbyFixture.model })
            compare(late.opacity, 1)
            verify(late.visible)
            tryCompare(late, "blurCount", 1)
            late.destroy()
        }

        function test_screenshot() {
            lobbyFixture.add("Аня", 3)
            lobbyFixture.add("Борис", 0)
            lobbyFixture.add("Вера", 7)
            lobbyFixture.mark(0, true)
            lobbyFixture.mark(2, true)
            screens.showLobby(300)
            const frame = item("Frame11")
            tryVerify(() => findChildIn(frame, "glass").visible, 5000)
            save(lobby, frame, "lobby.png")
        }
    }
}
