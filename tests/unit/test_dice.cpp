/*
 * Checks that Dice plays its scripted throws in order before drawing from the seeded generator,
 * that equal seeds repeat the same sequence, and that parseScript accepts or refuses a script as a
 * whole.
 */
#include "dice.h"

#include <gtest/gtest.h>

using namespace estatica;

TEST(Dice, ScriptComesFirstThenUniformDraws)
{
    Dice dice(42);
    dice.script({{1, 2}, {6, 6}});
    EXPECT_EQ(dice.roll(), (TCube{1, 2}));
    EXPECT_EQ(dice.roll(), (TCube{6, 6}));
    int counts[7] = {};
    for (int i = 0; i < 6000; ++i) {
        const TCube c = dice.roll();
        ASSERT_TRUE(c.One >= 1 && c.One <= 6 && c.Two >= 1 && c.Two <= 6);
        ++counts[c.One];
    }
    // Only the first die is tallied. With 6000 throws a face is expected 1000 times with a
    // standard deviation of about 29, so 150 leaves some five deviations of room.
    for (int face = 1; face <= 6; ++face)
        EXPECT_NEAR(counts[face], 1000, 150) << "face " << face;
}

TEST(Dice, SameSeedSameThrows)
{
    Dice a(7), b(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a.roll(), b.roll());
}

TEST(Dice, ParseScript)
{
    struct Case {
        const char *text;
        bool ok;
        qsizetype count;
    };
    const Case cases[] = {
        {"3,4 6,6  1,2", true, 3}, {"", true, 0},     {"3,4,5", false, 0}, {"0,4", false, 0},
        {"3,7", false, 0},         {"a,b", false, 0}, {"3;4", false, 0},   {" 2,2 ", true, 1},
    };
    for (const Case &c : cases) {
        const auto parsed = Dice::parseScript(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->size(), c.count) << c.text;
        }
    }
    EXPECT_EQ(Dice::parseScript(QStringLiteral("3,4 6,6"))->at(1), (TCube{6, 6}));
}
