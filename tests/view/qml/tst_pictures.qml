import QtQuick
import QtTest
import Estatica.View

// Every picture of the board loads, and a sheet of them is written next to the
// board screenshots for a look.
Rectangle {
    id: sheet
    width: 1920
    height: 1070
    color: "#1B2126"

    readonly property var names: {
        let list = []
        for (let i = 0; i < 12; ++i)
            list.push("token" + i)
        for (let v = 1; v <= 6; ++v)
            list.push("die" + v)
        list = list.concat(["start", "treasury", "chance", "taxi", "purchase", "prison", "parking",
                            "gotoprison", "station", "electric", "boiler", "house", "hotel",
                            "money", "street"])
        for (let g = 1; g <= 8; ++g)
            list.push("group" + g)
        return list.concat(["emblem", "dicetray"])
    }
    readonly property var wide: ["board", "centre", "prisonwall", "bars"]

    Flow {
        id: flow
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14
        Repeater {
            id: pictures
            model: sheet.names
            delegate: Image {
                width: 120
                height: 120
                source: "qrc:/Estatica/View/assets/" + modelData + ".svg"
                sourceSize: Qt.size(240, 240)
            }
        }
        Repeater {
            id: backgrounds
            model: sheet.wide
            delegate: Image {
                width: 440
                height: 172
                source: "qrc:/Estatica/View/assets/" + modelData + ".svg"
                sourceSize: Qt.size(880, 344)
            }
        }
    }

    TestCase {
        name: "Pictures"
        when: windowShown

        function test_all_load() {
            for (let i = 0; i < pictures.count; ++i)
                tryCompare(pictures.itemAt(i), "status", Image.Ready, 5000, sheet.names[i])
            for (let i = 0; i < backgrounds.count; ++i)
                tryCompare(backgrounds.itemAt(i), "status", Image.Ready, 5000, sheet.wide[i])
            // The picture lists by index.
            verify(Pictures.figure(11).endsWith("token11.svg"))
            verify(Pictures.figure(12).endsWith("token0.svg"))
            verify(Pictures.cube(6).endsWith("die6.svg"))
            verify(Pictures.info(0).endsWith("house.svg"))
            verify(Pictures.info(1).endsWith("hotel.svg"))
            verify(Pictures.info(1 + 1).endsWith("group1.svg"))
            verify(Pictures.info(8 + 1).endsWith("group8.svg"))
            verify(Pictures.info(9 + 1).endsWith("station.svg"))
            verify(Pictures.info(15).endsWith("electric.svg"))
            compare(Pictures.info(16), "")
            waitForRendering(sheet)
            const path = screenshotDir + "/pictures.png"
            grabImage(sheet).save(path)
            console.log("screenshot: " + path)
        }
    }
}
