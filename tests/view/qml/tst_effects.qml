import QtQuick
import QtTest
import Estatica.View

// The board's soft effects draw, on whichever scene graph runs this suite (the
// OpenGL one and the software one): a token's shadow, a panel's glow, the
// information panel's shadow, the lobby's frosted glass and its text glow. Each is
// made once and made again only when one of its properties changes.
Rectangle {
    id: top
    width: 1000
    height: 600
    color: "#808080"

    Token {
        id: token
        x: 100
        y: 100
        player: ({ imageId: 0, shadow: true, blinking: false })
    }
    Rectangle {
        id: black
        x: 300
        y: 60
        width: 400
        height: 240
        color: "black"
        RectGlow {
            id: glow
            x: 100
            y: 80
            width: 200
            height: 80
            glowRadius: 14
            spread: 0.2
            color: "#FFFF0000"
            cornerRadius: 17
        }
        SoftTextGlow {
            id: textGlow
            x: 0
            y: 180
            width: 400
            height: 60
            text: "Ожидание игроков..."
            font.pixelSize: 30
            color: "#FF00FF00"
            radius: 10
            spread: 0.35
        }
    }
    RectGlow {
        id: shadow
        x: 120
        y: 400
        width: 150
        height: 100
        glowRadius: 12
        cornerRadius: 17
        color: "#FF000000"
    }
    SoftPictureBlur {
        id: blur
        x: 500
        y: 380
        width: 100
        height: 100
        source: Qt.resolvedUrl("edge.svg")
        sourceSize: Qt.size(100, 100)
        sourceRect: Qt.rect(0, 0, 100, 100)
        radius: 24
    }

    TestCase {
        name: "Effects"
        when: windowShown

        // Grabbing draws the window at once, changed or not.
        function grab() {
            return grabImage(top)
        }
        function effect(item) {
            return findChild(item, "ShadowEffect" + item.playerId) || item
        }

        function test_draw_data() {
            return [
                // Below the figure's bottom edge, inside its shadow: darker than the grey.
                { tag: "token shadow", x: 142, y: 188, check: (c) => c.r < 0.48 && c.g < 0.48 },
                // Left of the rectangle, inside its red glow over black.
                { tag: "panel glow", x: 300 + 100 - 6, y: 60 + 120, check: (c) => c.r > 0.2 && c.g < 0.05 },
                // Above the rectangle's top edge, in the glow.
                { tag: "panel glow above", x: 300 + 200, y: 60 + 80 - 5, check: (c) => c.r > 0.2 },
                // Just below the shadowed rectangle: darker than the grey.
                { tag: "panel shadow", x: 195, y: 505, check: (c) => c.r < 0.47 },
                // The middle of the line, between the letters: the green glow.
                { tag: "text glow", x: 300 + 200, y: 60 + 210, check: (c) => c.g > 0.2 && c.r < 0.1 },
                // The sharp edge of the picture, blurred into grey on both sides.
                { tag: "frosted glass left of the edge", x: 500 + 45, y: 430,
                  check: (c) => c.r > 0.15 && c.r < 0.6 },
                { tag: "frosted glass right of the edge", x: 500 + 55, y: 430,
                  check: (c) => c.r > 0.4 && c.r < 0.85 },
            ]
        }
        function test_draw(data) {
            tryVerify(() => token.children.length > 0)
            const image = grab()
            const c = image.pixel(data.x, data.y)
            verify(data.check(c), data.tag + ": " + c)
        }

        function test_far_from_effects_the_background_stays() {
            const image = grab()
            compare(image.pixel(20, 20), Qt.color("#808080"))
            compare(image.pixel(300 + 20, 60 + 20), Qt.color("black"))
        }

        function test_made_once_and_again_on_change() {
            const items = [glow.children[0], textGlow, shadow.children[0], blur,
                           effect(token)]
            grab()
            const before = items.map((i) => i.renders)
            for (const n of before)
                verify(n >= 1)
            grab()
            compare(items.map((i) => i.renders), before, "nothing changed, nothing made again")
            glow.color = "#FF0000FF"
            textGlow.text = "5"
            tryVerify(() => grab() && glow.children[0].renders === before[0] + 1)
            tryCompare(textGlow, "renders", before[1] + 1)
            compare(blur.renders, before[3])
            blur.refresh()
            tryCompare(blur, "renders", before[3] + 1)
            const image = grab()
            const c = image.pixel(300 + 100 - 6, 60 + 120)
            verify(c.b > 0.2 && c.r < 0.05, "the glow turned blue: " + c)
        }
    }
}
