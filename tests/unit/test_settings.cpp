#include "settings.h"
#include "table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace estatica;

namespace {

std::variant<Settings, SettingsExit> parse(QStringList args)
{
    args.prepend(QStringLiteral("estatica"));
    return parseSettings(args);
}

struct GoodCase {
    const char *label;
    QStringList args;
    std::function<bool(const Settings &)> check;
};

struct BadCase {
    const char *label;
    QStringList args;
    QString mentions; // part of the error
};

std::string caseName(const char *label)
{
    std::string name(label);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

TEST(Settings, NoArgumentsGiveTheDefaults)
{
    const auto parsed = parse({});
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    const Settings &s = std::get<Settings>(parsed);
    EXPECT_FALSE(s.headless);
    EXPECT_EQ(s.port, 52020);
    EXPECT_EQ(s.bind, QHostAddress(QHostAddress::Any));
    EXPECT_EQ(s.gamePassword.size(), 4);
    EXPECT_EQ(s.connectPassword.size(), 4);
    EXPECT_NE(s.gamePassword, s.connectPassword);
    EXPECT_EQ(s.timeScale, 1.0);
    EXPECT_EQ(s.heartbeatMs, 350);
    EXPECT_TRUE(s.diceScript.isEmpty());
    EXPECT_FALSE(s.seed);
    EXPECT_EQ(s.bots, 0);
}

class GoodSettings : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodSettings, Parse)
{
    const auto parsed = parse(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed))
        << std::get<SettingsExit>(parsed).text.toStdString();
    EXPECT_TRUE(GetParam().check(std::get<Settings>(parsed)));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GoodSettings,
    testing::Values(
        GoodCase{"headless", {"--headless"}, [](const Settings &s) { return s.headless; }},
        GoodCase{"port", {"--port", "6000"}, [](const Settings &s) { return s.port == 6000; }},
        GoodCase{
            "port 0 picks a free one", {"--port=0"}, [](const Settings &s) { return s.port == 0; }},
        GoodCase{"bind ipv4",
                 {"--bind", "127.0.0.1"},
                 [](const Settings &s) { return s.bind == QHostAddress(QHostAddress::LocalHost); }},
        GoodCase{
            "bind ipv6",
            {"--bind", "::1"},
            [](const Settings &s) { return s.bind == QHostAddress(QHostAddress::LocalHostIPv6); }},
        GoodCase{"passwords",
                 {"--game-password", "0001", "--connect-password", "0002"},
                 [](const Settings &s) {
                     return s.gamePassword == QStringLiteral("0001") &&
                            s.connectPassword == QStringLiteral("0002");
                 }},
        GoodCase{"time scale zero",
                 {"--time-scale", "0"},
                 [](const Settings &s) { return s.timeScale == 0.0; }},
        GoodCase{"time scale fraction",
                 {"--time-scale", "0.25"},
                 [](const Settings &s) { return s.timeScale == 0.25; }},
        GoodCase{"heartbeat",
                 {"--heartbeat-ms", "50"},
                 [](const Settings &s) { return s.heartbeatMs == 50; }},
        GoodCase{"dice",
                 {"--dice", "3,4 6,6"},
                 [](const Settings &s) {
                     return s.diceScript == QList<TCube>{TCube{3, 4}, TCube{6, 6}};
                 }},
        GoodCase{"seed",
                 {"--seed", "18446744073709551615"},
                 [](const Settings &s) { return s.seed == quint64{18446744073709551615ULL}; }},
        GoodCase{"bots", {"--bots", "3"}, [](const Settings &s) { return s.bots == 3; }},
        GoodCase{"six bots", {"--bots", "6"}, [](const Settings &s) { return s.bots == 6; }}),
    [](const auto &info) { return caseName(info.param.label); });

class BadSettings : public testing::TestWithParam<BadCase> {};

TEST_P(BadSettings, FailWithAClearError)
{
    const auto parsed = parse(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<SettingsExit>(parsed));
    const SettingsExit &exit = std::get<SettingsExit>(parsed);
    EXPECT_NE(exit.status, 0);
    EXPECT_TRUE(exit.text.contains(GetParam().mentions)) << exit.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettings,
    testing::Values(
        BadCase{"unknown option", {"--colour"}, "colour"},
        BadCase{"stray argument", {"board.txt"}, "board.txt"},
        BadCase{"port letters", {"--port", "http"}, "--port"},
        BadCase{"port too big", {"--port", "65536"}, "--port"},
        BadCase{"port negative", {"--port", "-1"}, "--port"},
        BadCase{"port missing value", {"--port"}, "port"},
        BadCase{"bind host name", {"--bind", "example.org"}, "--bind"},
        BadCase{"game password short", {"--game-password", "123"}, "--game-password"},
        BadCase{"game password letters", {"--game-password", "12a4"}, "--game-password"},
        BadCase{"connect password long", {"--connect-password", "12345"}, "--connect-password"},
        BadCase{
            "passwords equal", {"--game-password", "1111", "--connect-password", "1111"}, "differ"},
        BadCase{"time scale negative", {"--time-scale", "-1"}, "--time-scale"},
        BadCase{"time scale not a number", {"--time-scale", "fast"}, "--time-scale"},
        BadCase{"time scale infinite", {"--time-scale", "inf"}, "--time-scale"},
        BadCase{"time scale too big", {"--time-scale", "1e9"}, "--time-scale"},
        BadCase{"heartbeat zero", {"--heartbeat-ms", "0"}, "--heartbeat-ms"},
        BadCase{"dice out of range", {"--dice", "3,7"}, "--dice"},
        BadCase{"dice malformed", {"--dice", "34"}, "--dice"},
        BadCase{"seed negative", {"--seed", "-5"}, "--seed"},
        BadCase{"bots beyond the six seats", {"--bots", "7"}, "--bots"},
        BadCase{"bots negative", {"--bots", "-1"}, "--bots"},
        BadCase{"bots not a number", {"--bots", "two"}, "--bots"}),
    [](const auto &info) { return caseName(info.param.label); });

TEST(Settings, PasswordsAreNeverEchoed)
{
    for (const QStringList &args :
         {QStringList{"--game-password", "98765"}, QStringList{"--connect-password", "9x76"},
          QStringList{"--game-password", "9876", "--connect-password", "9876"}}) {
        const auto parsed = parse(args);
        ASSERT_TRUE(std::holds_alternative<SettingsExit>(parsed));
        const QString &text = std::get<SettingsExit>(parsed).text;
        EXPECT_FALSE(text.contains(QStringLiteral("987"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("9x7"))) << text.toStdString();
    }
}

TEST(Settings, HelpAndVersionExitWithZero)
{
    const auto help = parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<SettingsExit>(help));
    EXPECT_EQ(std::get<SettingsExit>(help).status, 0);
    for (const char *option :
         {"--headless", "--port", "--bind", "--game-password", "--connect-password", "--time-scale",
          "--heartbeat-ms", "--dice", "--seed", "--bots", "--version"})
        EXPECT_TRUE(std::get<SettingsExit>(help).text.contains(QLatin1String(option))) << option;

    const auto version = parse({"--version"});
    ASSERT_TRUE(std::holds_alternative<SettingsExit>(version));
    EXPECT_EQ(std::get<SettingsExit>(version).status, 0);
    EXPECT_TRUE(std::get<SettingsExit>(version).text.contains(QStringLiteral(ESTATICA_VERSION)));
}

// ---- the table started in-process

namespace {

QString dataDir()
{
    return QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"));
}

// A working directory with the board file and, unless told, the start music.
bool makeWorkDir(const QTemporaryDir &dir, bool withMusic)
{
    if (!QFile::copy(QDir(dataDir()).filePath(QStringLiteral("Nedvijimost.txt")),
                     dir.filePath(QStringLiteral("Nedvijimost.txt"))))
        return false;
    if (!withMusic)
        return true;
    return QDir(dir.path()).mkdir(QStringLiteral("Music")) &&
           QFile::copy(QDir(dataDir()).filePath(QStringLiteral("Music/Start.mp3")),
                       dir.filePath(QStringLiteral("Music/Start.mp3")));
}

Settings headless()
{
    Settings s;
    s.headless = true;
    s.timeScale = 0;
    s.port = 0; // the link listens on a free loopback port: tests may run side by side
    s.bind = QHostAddress(QHostAddress::LocalHost);
    return s;
}

} // namespace

TEST(Table, StartsInItsWorkingDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && makeWorkDir(dir, true));
    Table table(headless(), dir.path());
    table.state().PlayersCount = 3; // leftovers the start-up clears
    table.state().ListBuffer << QStringLiteral("x");
    const auto error = table.start();
    ASSERT_FALSE(error) << error->toStdString();
    EXPECT_TRUE(table.started());
    const GameState &s = table.state();
    EXPECT_TRUE(s.MenuOnJoin);
    EXPECT_FALSE(s.TokenMoving || s.SendBusy || s.StatusGameStart || s.MoneyAnimBusy || s.GameOver);
    EXPECT_EQ(s.PlayersCount, 0);
    EXPECT_EQ(s.ReadyCount, 0);
    EXPECT_TRUE(s.ListBuffer.isEmpty());
    EXPECT_EQ(s.pos(39).Cost, 400);
    EXPECT_TRUE(checkConsistency(s).isEmpty());
    QFile music(dir.filePath(QStringLiteral("Music/Start.mp3")));
    ASSERT_TRUE(music.open(QIODevice::ReadOnly));
    EXPECT_EQ(table.musicBuffer(), music.readAll());
    EXPECT_EQ(table.clock().timeScale(), 0.0);
}

TEST(Table, StartFailures)
{
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Table table(headless(), dir.path());
        const auto error = table.start();
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(dir.path() + QStringLiteral("/Nedvijimost.txt")))
            << error->toStdString();
        EXPECT_FALSE(table.started());
    }
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid() && makeWorkDir(dir, false));
        Table table(headless(), dir.path());
        const auto error = table.start();
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(dir.path() + QStringLiteral("/Music/Start.mp3")))
            << error->toStdString();
        EXPECT_FALSE(table.started());
    }
}

TEST(Table, DiceAreScriptedThenSeeded)
{
    Settings settings = headless();
    settings.diceScript = {TCube{1, 2}, TCube{6, 6}};
    settings.seed = 42;
    Table first(settings, QString());
    Table second(settings, QString());
    EXPECT_EQ(first.dice().roll(), (TCube{1, 2}));
    EXPECT_EQ(first.dice().roll(), (TCube{6, 6}));
    second.dice().roll();
    second.dice().roll();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(first.dice().roll(), second.dice().roll()) << "same seed, same throws";
}
