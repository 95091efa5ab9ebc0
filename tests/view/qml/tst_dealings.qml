// The auction and trade panels over the board: what they show of the
// bid list and trade sides, the countdown, the agreement marks, the
// columns of the offer lists, the fades; a screenshot of each.
import QtQuick
import QtTest
import Estatica.View

Item {
    id: top
    width: 1920
    height: 1070

    BoardModel { id: boardModel }
    PlayersModel { id: playersModel }
    DealingsPanels { id: panels }
    // The panels' own lists, which the Qt Quick presentation fills from the engine's calls.
    readonly property var bids: panels.bids
    readonly property var trade: panels.trade

    Item {
        id: scene
        anchors.fill: parent
        Board {
            id: board
            anchors.fill: parent
            boardModel: boardModel
            playersModel: playersModel
            dealingsPanels: panels
        }
    }

    function item(root, name) {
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
            if (o.contentItem && o.contentItem !== o)
                queue.push(o.contentItem)
        }
        return null
    }
    // The two panels as the board holds them.
    property var auction: null
    property var tradePanel: null
    Component.onCompleted: {
        auction = item(board, "rAuktion")
        tradePanel = item(board, "rObmen")
    }

    function reset() {
        boardModel.clear()
        panels.auctionShown = false
        panels.tradeShown = false
        panels.ringMs = 0
        panels.ringAngle = -360
        panels.timerText = "00:10"
        panels.awaitedNames = []
        bids.clear()
        trade.side1.clearOffer()
        trade.side2.clearOffer()
        trade.side1.setAgreed(false)
        trade.side2.setAgreed(false)
    }
    // Saves the scene through the test case `tc` (its rendering waits and grab).
    function save(tc, name) {
        tc.waitForRendering(scene)
        tc.wait(50)
        const path = screenshotDir + "/" + name
        const image = tc.grabImage(scene)
        image.save(path)
        console.log("screenshot: " + path)
    }
    function fillTrade() {
        trade.side1.setPlayer(1, "Аня", 0)
        trade.side2.setPlayer(2, "Борис", 3)
        trade.side1.appendItem("Улица Луговая", 8, 2)
        trade.side1.appendItem("Южный вокзал", 5, 9)
        trade.side1.appendItem("Карточка выхода из тюрьмы", -1, 0)
        trade.side1.setMoney(100)
        trade.side2.appendItem("Проспект Мира", 39, 8)
        trade.side2.setMoney(30)
    }

    TestCase {
        name: "Auction"
        when: windowShown

        function init() { top.reset() }

        function test_lot_bids_and_countdown() {
            verify(!auction.visible)
            panels.lotName = "Улица Лучистая"
            panels.lotKvartal = 5
            panels.auctionShown = true
            tryCompare(auction, "opacity", 1, 1000)
            compare(item(auction, "tLotName").text, "Улица Лучистая")
            compare(item(auction, "rLotName").color, Qt.color("#9AB60000"))
            // One entry per bidder in the order of first bids, with the latest bid.
            bids.setBid(2, "Борис", 1, 150)
            bids.setBid(3, "Вера", 2, 200)
            bids.setBid(2, "Борис", 1, 200)
            const list = item(auction, "lbAuktion")
            compare(list.count, 2)
            // Delegates appear once the list has laid itself out.
            tryVerify(() => item(list, "bid2") !== null && item(list, "bid3") !== null, 1000)
            compare(item(item(list, "bid2"), "textstavka").text, "cтавка: 200$")
            compare(item(item(list, "bid3"), "bidName").text, "Вера")
            compare(item(item(list, "bid3"), "bidName").font.pixelSize, 32)
            compare(item(item(list, "bid3"), "textstavka").font.pixelSize, 34)
            // The countdown: the text follows at once, the ring shrinks over the second.
            panels.timerText = "10"
            compare(item(auction, "tAukTimerText").text, "10")
            const timer = item(auction, "tAukTimer")
            compare(timer.sweep, 360)
            panels.ringMs = 1000
            panels.ringAngle = -289
            panels.timerText = "9"
            tryVerify(() => timer.sweep < 360 && timer.sweep > 289, 1000, "ring on its way")
            tryCompare(timer, "sweep", 289, 1500)
            // A bid draws the full ring again in 0.1 s.
            panels.ringMs = 100
            panels.ringAngle = -365
            tryCompare(timer, "sweep", 360, 500)
            panels.ringMs = 0
            panels.ringAngle = -217
            panels.timerText = "7"
            bids.setBid(1, "Аня", 0, 180)
            top.save(this, "auction-panel.png")
            panels.auctionShown = false
            tryCompare(auction, "visible", false, 1000)
        }

        // Under the bids: whom the auction still waits for, and the seconds left.
        function test_awaited_bidders() {
            panels.auctionShown = true
            tryCompare(auction, "opacity", 1, 1000)
            const line = item(auction, "tAukAwaited")
            const list = item(auction, "lbAuktion")
            verify(!line.visible)
            const fullHeight = list.height
            panels.awaitedSeconds = 17
            panels.awaitedNames = ["Вера", "Глеб"]
            verify(line.visible)
            compare(line.text, "Ждём ставку: Вера, Глеб — 17 с")
            verify(list.y + list.height < line.y, "the bids stay above the line")
            verify(list.height < fullHeight)
            panels.awaitedNames = []
            verify(!line.visible)
            compare(list.height, fullHeight)
            panels.auctionShown = false
            tryCompare(auction, "visible", false, 1000)
        }

        // The panel's named elements, their places, sizes, colours and texts; it covers
        // the board's whole inner area.
        function test_elements_data() {
            return [
                { tag: "Layout4", x: 0, y: 0, w: 450, fill: "#CD070D0D" },
                { tag: "Rectangle2", x: 0, y: 0, w: 450, h: 75, fill: "#05001720" },
                { tag: "tAuktionTitle", text: "Аукцион", size: 36, color: "white" },
                { tag: "rLotName", x: 0, y: 75, w: 450, h: 54 },
                { tag: "tLotName", size: 32 },
                { tag: "tAukTimer", x: 120, y: 75 + 54 + 15, w: 210, h: 210 },
                { tag: "tAukTimerText", size: 112, color: "#FF7C7D80" },
                { tag: "Image25", x: 0, y: 750 - 321, w: 450, h: 321 },
                { tag: "Rectangle6", x: 450, y: 0, w: 1582 - 450, fill: "#23000000" },
                { tag: "tStavkiTitle", x: 450 + 100, y: 0, h: 97, text: "СТАВКИ", size: 34, color: "#FFDDDDDD" },
                { tag: "lbAuktion", x: 450 + 100, y: 97, w: 1582 - 450 - 200 },
            ]
        }
        function test_elements(data) {
            panels.timerText = "10"
            const it = item(auction, data.tag)
            verify(it !== null, data.tag)
            const p = it.mapToItem(auction, 0, 0)
            // The inner area is 1581.7 wide: places and widths to half a unit.
            if (data.x !== undefined) fuzzyCompare(p.x, data.x, 0.5, "x")
            if (data.y !== undefined) compare(p.y, data.y, "y")
            if (data.w !== undefined) fuzzyCompare(it.width, data.w, 0.5, "width")
            if (data.h !== undefined) compare(it.height, data.h, "height")
            if (data.fill !== undefined) compare(it.color, Qt.color(data.fill), "fill")
            if (data.text !== undefined) compare(it.text, data.text)
            if (data.size !== undefined) compare(it.font.pixelSize, data.size, "size")
            if (data.color !== undefined) compare(it.color, Qt.color(data.color), "colour")
            // Over the whole inner area, so nothing of the board's centre sticks out.
            const inner = item(board, "Image5")
            compare(auction.width, inner.width)
            compare(auction.height, inner.height)
        }

        // The ring is whole from the opening, before any tick of the countdown.
        function test_ring_full_at_the_opening() {
            panels.ringAngle = -360
            panels.auctionShown = true
            tryCompare(auction, "opacity", 1, 1000)
            const arc = item(auction, "Arc1")
            verify(arc.visible)
            compare(item(auction, "tAukTimer").sweep, 360)
            compare(arc.data[0].pathElements[0].sweepAngle, -360)
            panels.auctionShown = false
        }

        // The lot's name reads on its group's colour, whatever the group.
        function test_lot_name_legible() {
            for (let g = 1; g <= 10; ++g) {
                panels.lotKvartal = g
                const band = item(auction, "rLotName")
                const shown = Contrast.composed(band.color, auction.columnUnder)
                const ratio = Contrast.ratio(item(auction, "tLotName").color, shown)
                verify(ratio >= 4.5, "group " + g + ": " + ratio)
            }
        }

        function test_lot_colour_by_group() {
            const colours = ["#9A814300", "#9AACE2EB", "#9AC10093", "#9AFF8809", "#9AB60000",
                             "#9AFFEE09", "#9A00AA12", "#9A4300C1", "#9A2C8AFF", "#9A2C8AFF"]
            for (let g = 1; g <= 10; ++g)
                compare(Qt.color(auction.lotColor(g)), Qt.color(colours[g - 1]), "group " + g)
        }
    }

    TestCase {
        name: "Trade"
        when: windowShown

        function init() { top.reset() }

        function test_sides_offers_and_marks() {
            top.fillTrade()
            trade.side1.setAgreed(true)
            panels.tradeShown = true
            tryCompare(tradePanel, "opacity", 1, 1000)
            compare(item(tradePanel, "tObmenPlayerName1").text, "Аня")
            compare(item(tradePanel, "tObmenPlayerName2").text, "Борис")
            verify(String(item(tradePanel, "imObmenPlayer2").source).endsWith("token3.svg"))
            compare(item(tradePanel, "tObmenPlayerMoney1").text, "100$")
            compare(item(tradePanel, "tObmenPlayerMoney2").text, "30$")
            compare(item(tradePanel, "lbObmen1").count, 3)
            compare(item(tradePanel, "lbObmen2").count, 1)
            compare(item(tradePanel, "tObmenOk1").text, "СОГЛАСЕН")
            compare(item(tradePanel, "rObmenOk1").color, Qt.color("#4608ED00"))
            compare(item(tradePanel, "tObmenOk2").text, "НЕ СОГЛАСЕН")
            compare(item(tradePanel, "rObmenOk2").color, Qt.color("#46ED0000"))
            // Side 1's half is half the panel.
            compare(item(tradePanel, "Layout7").width, tradePanel.width / 2)
            top.save(this, "trade-panel.png")
            trade.side1.setAgreed(false)
            compare(item(tradePanel, "tObmenOk1").text, "НЕ СОГЛАСЕН")
            panels.tradeShown = false
            tryCompare(tradePanel, "visible", false, 1000)
        }

        function test_elements_data() {
            return [
                { tag: "tObmenTitle", y: 0, h: 50, text: "Обмен", size: 32, color: "#FFE5E5E5" },
                { tag: "Layout7", x: 0, w: 1582 / 2 },
                { tag: "Layout6", x: 1582 / 2, w: 1582 / 2 },
                { tag: "rObmenHead1", h: 85, fill: "#7D202020" },
                { tag: "imObmenPlayer1", w: 71, h: 71 },
                { tag: "tObmenPlayerName2", size: 23, color: "#FFE0E0E0" },
                { tag: "rObmenMoney2", h: 50, fill: "#64000000" },
                { tag: "tObmenMoneyLabel1", text: "Деньги: ", size: 23 },
                { tag: "tObmenMoneyLabel2", text: "Деньги:", size: 23 },
                { tag: "tObmenPlayerMoney1", text: "0$", size: 23, color: "#FF0CFF14" },
                { tag: "rObmenOk1", h: 50 },
                { tag: "tObmenOk2", size: 23, color: "white" },
                { tag: "imObmenArrow1", w: 47, h: 50 },
                { tag: "imObmenArrow2", w: 47, h: 50 },
            ]
        }
        function test_elements(data) {
            const it = item(tradePanel, data.tag)
            verify(it !== null, data.tag)
            const p = it.mapToItem(tradePanel, 0, 0)
            // The inner area is 1581.7 wide: places and widths to half a unit.
            if (data.x !== undefined) fuzzyCompare(p.x, data.x, 0.5, "x")
            if (data.y !== undefined) compare(p.y, data.y, "y")
            if (data.w !== undefined) fuzzyCompare(it.width, data.w, 0.5, "width")
            if (data.h !== undefined) compare(it.height, data.h, "height")
            if (data.fill !== undefined) compare(it.color, Qt.color(data.fill), "fill")
            if (data.text !== undefined) compare(it.text, data.text)
            if (data.size !== undefined) compare(it.font.pixelSize, data.size, "size")
            if (data.color !== undefined) compare(it.color, Qt.color(data.color), "colour")
            compare(tradePanel.width, item(board, "Image5").width)
        }

        // The arrows stand between the sides, in the middle of the panel's height.
        function test_arrows_between_the_sides() {
            const arrows = item(tradePanel, "lObmenArrows")
            const p = arrows.mapToItem(tradePanel, 0, 0)
            fuzzyCompare(p.x + arrows.width / 2, tradePanel.width / 2, 0.5)
            fuzzyCompare(p.y + arrows.height / 2, tradePanel.height / 2, 0.5)
            const box1 = item(tradePanel, "rObmenHead1").mapToItem(tradePanel, 0, 0)
            verify(box1.x + item(tradePanel, "rObmenHead1").width <= p.x, "side 1 clear of the arrows")
            verify(item(tradePanel, "rObmenHead2").mapToItem(tradePanel, 0, 0).x >= p.x + arrows.width,
                   "side 2 clear of the arrows")
        }

        function test_columns() {
            const list = item(tradePanel, "lbObmen1")
            compare(list.height, 495)
            // Nine lines (money and eight items) fit one column; twelve do not.
            for (let k = 0; k < 8; ++k)
                trade.side1.appendItem("Улица " + k, 1, 1)
            compare(trade.side1.lineCount, 9)
            compare(list.columns, 1)
            for (let k = 0; k < 3; ++k)
                trade.side1.appendItem("Улица " + k, 3, 1)
            compare(trade.side1.lineCount, 12)
            compare(list.columns, 2)
            compare(list.cellWidth, list.width / 2)
        }

        function test_item_colours() {
            const colours = ["#5F814300", "#5FACE2EB", "#5FC10093", "#5FFF8809", "#5FB60000",
                             "#5FFFEE09", "#5F00AA12", "#5F4300C1", "#5F8E8E8E", "#5F8E8E8E"]
            for (let g = 1; g <= 10; ++g)
                compare(Qt.color(tradePanel.itemColor(g)), Qt.color(colours[g - 1]), "group " + g)
        }
    }

    TestCase {
        name: "Buildings"
        when: windowShown

        function init() { boardModel.clear() }

        function test_houses_restored_after_a_hotel_sale() {
            // A column street (16) and a row street (1): built houses, then a hotel sold back.
            for (const pos of [16, 1]) {
                verify(boardModel.setBuildings(pos, 4))
                compare(top.item(board, "homenapole" + pos + "2").x, pos === 16 ? 3 : 33)
                verify(boardModel.setBuildings(pos, 5))
                verify(top.item(board, "hotelnapole" + pos) !== null)
                verify(boardModel.restoreHouses(pos))
                compare(boardModel.buildings(pos), 4)
                tryVerify(() => top.item(board, "hotelnapole" + pos) === null)
                for (let h = 1; h <= 4; ++h) {
                    const house = top.item(board, "homenapole" + pos + h)
                    verify(house !== null, "house " + h)
                    compare(house.x, pos === 16 ? 0 : 33 * (h - 1))
                    compare(house.y, pos === 16 ? 33 * (h - 1) : 0)
                }
                // Building again places them as built.
                verify(boardModel.setBuildings(pos, 3))
                compare(top.item(board, "homenapole" + pos + "1").x, pos === 16 ? 3 : 0)
            }
            verify(!boardModel.restoreHouses(0))
            verify(!boardModel.restoreHouses(40))
        }
    }
}
