/*
 * Checks how the command line becomes Settings, how a Table starts in-process from them, and how
 * the data folders and the render backend are chosen. Parsing is table-driven: the words of a case
 * go through parse(), which yields either Settings or a SettingsExit with a status and a text. The
 * table tests first fill a temporary folder with files copied from ESTATICA_DATA_DIR, then
 * construct a Table on it and call start(), which returns an error text or nothing. Folder choice
 * is tested twice: on made-up places, and on places read from a real disk and environment.
 */
#include "coro.h"
#include "renderchoice.h"
#include "savedgames.h"
#include "session.h"
#include "settings.h"
#include "table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace estatica;

namespace {

// The parser takes a whole argument vector with the program name first, so {"--port", "6000"} is
// passed on as {"estatica", "--port", "6000"}. The list is taken by value because it is changed
// here.
std::variant<Settings, SettingsExit> parse(QStringList args)
{
    args.prepend(QStringLiteral("estatica"));
    return parseSettings(args);
}

// The check is a predicate rather than an expected Settings, so a case looks only at the fields
// its options touch. The label also becomes the test's name through caseName(), so labels must
// still differ from one another once their punctuation is replaced.
struct GoodCase {
    const char *label;
    QStringList args;
    std::function<bool(const Settings &)> check;
};

// The mentions are searched for case-sensitively in the error text. An empty string would match
// any text, so a new case needs a real word here.
struct BadCase {
    const char *label;
    QStringList args;
    QString mentions; // part of the error
};

// GoogleTest accepts only ASCII letters, digits and underscores in the name of a parameterized
// test, and refuses duplicates. "port 0 picks a free one" becomes "port_0_picks_a_free_one";
// labels that differ only in a space or a hyphen would collide.
std::string caseName(const char *label)
{
    std::string name(label);
    // The cast is needed where plain char is signed: std::isalnum is undefined for negative values
    // other than EOF.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

// The passwords are checked by length and by being different, not by value, so the test does not
// depend on which ones a run gets.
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
    // Two equal passwords are refused when given by hand (the "passwords equal" case below), so
    // the defaults must keep to the same rule.
    EXPECT_NE(s.gamePassword, s.connectPassword);
    EXPECT_EQ(s.timeScale, 1.0);
    EXPECT_EQ(s.heartbeatMs, 350);
    EXPECT_TRUE(s.diceScript.isEmpty());
    EXPECT_FALSE(s.seed);
    EXPECT_EQ(s.bots, 0);
    EXPECT_EQ(s.botLevel, BotLevel::Medium);
    EXPECT_EQ(s.standInSeconds, 60);
}

class GoodSettings : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodSettings, Parse)
{
    const auto parsed = parse(GetParam().args);
    // The streamed operand is evaluated only when the assertion fails, and then the variant holds
    // a SettingsExit, so std::get does not throw and the parser's own error is printed.
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed))
        << std::get<SettingsExit>(parsed).text.toStdString();
    EXPECT_TRUE(GetParam().check(std::get<Settings>(parsed)));
}

// Several values sit at the edge of what is accepted: port 0, six bots (seven are refused below),
// and a seed of 2^64 - 1, which a signed 64-bit number or a double could not hold exactly. Both
// "--port 6000" and "--port=0" are used, so the two ways of giving a value are covered.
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
                     // Passwords are text, not numbers: read as an integer, "0001" would lose its
                     // zeros and come back as "1".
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
                     // A space parts the throws and a comma parts the two dice of a throw, so "3,4
                     // 6,6" is two throws, kept in the order given.
                     return s.diceScript == QList<TCube>{TCube{3, 4}, TCube{6, 6}};
                 }},
        GoodCase{"seed",
                 {"--seed", "18446744073709551615"},
                 [](const Settings &s) { return s.seed == quint64{18446744073709551615ULL}; }},
        GoodCase{"bots", {"--bots", "3"}, [](const Settings &s) { return s.bots == 3; }},
        GoodCase{"six bots", {"--bots", "6"}, [](const Settings &s) { return s.bots == 6; }},
        GoodCase{"strong bots",
                 {"--bots", "2", "--bot-level", "strong"},
                 [](const Settings &s) { return s.botLevel == BotLevel::Strong; }},
        GoodCase{"easy bots by the Russian name",
                 {"--bot-level", "лёгкий"},
                 [](const Settings &s) { return s.botLevel == BotLevel::Easy; }},
        GoodCase{"autosave by default", {}, [](const Settings &s) { return s.autosave; }},
        GoodCase{"no autosave", {"--no-autosave"}, [](const Settings &s) { return !s.autosave; }},
        GoodCase{"onlookers by default", {}, [](const Settings &s) { return s.onlookers; }},
        GoodCase{
            "no onlookers", {"--no-onlookers"}, [](const Settings &s) { return !s.onlookers; }},
        GoodCase{"no house rule is the plain game",
                 {},
                 [](const Settings &s) { return s.houseRules.plain(); }},
        GoodCase{"start money and salary",
                 {"--start-money", "2000", "--salary", "0"},
                 [](const Settings &s) {
                     // A salary of 0 is valid although a start money of 0 is refused below.
                     // Setting amounts alone must not switch on a game limit.
                     return s.houseRules.startMoney == 2000 && s.houseRules.salary == 0 &&
                            s.houseRules.limit == HouseRules::Limit::None;
                 }},
        GoodCase{"the three switches",
                 {"--free-parking-jackpot", "--auction-declined", "--bankruptcy-to-creditor"},
                 [](const Settings &s) {
                     // The switches take no value, and turning them on leaves the two amounts at
                     // 1500 and 200.
                     const HouseRules &r = s.houseRules;
                     return r.freeParkingJackpot && r.auctionDeclined && r.bankruptcyToCreditor &&
                            r.startMoney == 1500 && r.salary == 200;
                 }},
        GoodCase{"game rounds",
                 {"--game-rounds", "12"},
                 [](const Settings &s) {
                     // The meaning of limitValue depends on limit: a number of rounds here, a time
                     // of day for Until, a length in minutes for Minutes. The two fields have to
                     // be read together.
                     return s.houseRules.limit == HouseRules::Limit::Rounds &&
                            s.houseRules.limitValue == 12;
                 }},
        GoodCase{"game until a clock time",
                 {"--game-until", "22:30"},
                 [](const Settings &s) {
                     // A clock time is stored as minutes since midnight: 22:30 gives 22 * 60 + 30
                     // = 1350.
                     return s.houseRules.limit == HouseRules::Limit::Until &&
                            s.houseRules.limitValue == 22 * 60 + 30;
                 }},
        GoodCase{"game minutes",
                 {"--game-minutes=90"},
                 [](const Settings &s) {
                     return s.houseRules.limit == HouseRules::Limit::Minutes &&
                            s.houseRules.limitValue == 90;
                 }},
        GoodCase{"stand-in off",
                 {"--stand-in-seconds", "0"},
                 [](const Settings &s) { return s.standInSeconds == 0; }},
        GoodCase{"stand-in after five seconds",
                 {"--stand-in-seconds", "5"},
                 [](const Settings &s) { return s.standInSeconds == 5; }},
        GoodCase{"render chosen at start-up by default",
                 {},
                 [](const Settings &s) { return s.render == RenderChoice::Automatic; }},
        GoodCase{"render software",
                 {"--render", "software"},
                 [](const Settings &s) { return s.render == RenderChoice::Software; }},
        GoodCase{"render gl",
                 {"--render=gl"},
                 [](const Settings &s) { return s.render == RenderChoice::OpenGl; }},
        GoodCase{"render auto",
                 {"--render", "auto"},
                 [](const Settings &s) { return s.render == RenderChoice::Automatic; }}),
    [](const auto &info) { return caseName(info.param.label); });

class BadSettings : public testing::TestWithParam<BadCase> {};

// A refused command line must exit with a non-zero status, unlike --help and --version, and its
// text must name the option or the word at fault.
TEST_P(BadSettings, FailWithAClearError)
{
    const auto parsed = parse(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<SettingsExit>(parsed));
    const SettingsExit &exit = std::get<SettingsExit>(parsed);
    EXPECT_NE(exit.status, 0);
    EXPECT_TRUE(exit.text.contains(GetParam().mentions)) << exit.text.toStdString();
}

// Many values lie one step past a limit: port 65536, 7 bots, 1441 minutes where a day has 1440,
// 3601 seconds where an hour has 3600. "inf" and "1e9" are kept apart because both convert to a
// double: the first must be refused for not being finite, the second for its size. The limit
// options exclude each other, so giving two is an error even when each value is valid.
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
        BadCase{"bots not a number", {"--bots", "two"}, "--bots"},
        BadCase{"an unknown bot level", {"--bot-level", "hard"}, "--bot-level"},
        BadCase{"an empty bot level", {"--bot-level", ""}, "--bot-level"},
        BadCase{"start money zero", {"--start-money", "0"}, "--start-money"},
        BadCase{"start money letters", {"--start-money", "lots"}, "--start-money"},
        BadCase{"start money too big", {"--start-money", "100001"}, "--start-money"},
        BadCase{"salary negative", {"--salary", "-200"}, "--salary"},
        BadCase{"salary with a plus", {"--salary", "+200"}, "--salary"},
        BadCase{"rounds zero", {"--game-rounds", "0"}, "--game-rounds"},
        BadCase{"minutes beyond a day", {"--game-minutes", "1441"}, "--game-minutes"},
        BadCase{"minutes as a time", {"--game-minutes", "22:30"}, "--game-minutes"},
        BadCase{"rounds and minutes together",
                {"--game-rounds", "5", "--game-minutes", "30"},
                "choose one"},
        BadCase{"until not a time", {"--game-until", "25:00"}, "--game-until"},
        BadCase{"until zero", {"--game-until", "0"}, "--game-until"},
        BadCase{"until and rounds", {"--game-until", "22:30", "--game-rounds", "3"}, "choose one"},
        BadCase{"a switch given a value", {"--free-parking-jackpot=1"}, "free-parking-jackpot"},
        BadCase{"stand-in negative", {"--stand-in-seconds", "-1"}, "--stand-in-seconds"},
        BadCase{"stand-in beyond an hour", {"--stand-in-seconds", "3601"}, "--stand-in-seconds"},
        BadCase{"stand-in not a number", {"--stand-in-seconds", "1.5"}, "--stand-in-seconds"},
        BadCase{"render unknown", {"--render", "vulkan"}, "--render"},
        BadCase{"render in capitals", {"--render", "GL"}, "--render"}),
    [](const auto &info) { return caseName(info.param.label); });

// The cases fail for three different reasons: a wrong length, a letter among the digits, and two
// equal passwords. Only the first three characters are searched for, so an error that quotes just
// the start of a password is caught as well.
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
    // The list is written out by hand, so an option added to the parser is not checked against the
    // help text until it is named here too.
    for (const char *option :
         {"--headless", "--port", "--bind", "--game-password", "--connect-password", "--time-scale",
          "--heartbeat-ms", "--dice", "--seed", "--bots", "--render", "--version"})
        EXPECT_TRUE(std::get<SettingsExit>(help).text.contains(QLatin1String(option))) << option;

    const auto version = parse({"--version"});
    ASSERT_TRUE(std::holds_alternative<SettingsExit>(version));
    EXPECT_EQ(std::get<SettingsExit>(version).status, 0);
    // QStringLiteral needs a literal, so ESTATICA_VERSION has to be a macro that expands to a
    // quoted string.
    EXPECT_TRUE(std::get<SettingsExit>(version).text.contains(QStringLiteral(ESTATICA_VERSION)));
}

// ---- the table started in-process

namespace {

// When the variable is unset this is an empty string, and QDir takes an empty path as the current
// directory; the copies in makeWorkDir() then look for the files there.
QString dataDir()
{
    return QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"));
}

// A working directory with the board file and, unless told, the start music.
bool makeWorkDir(const QTemporaryDir &dir, bool withMusic)
{
    // QFile::copy does not overwrite, so the folder must not hold a board file yet; a second call
    // on the same folder returns false.
    if (!QFile::copy(QDir(dataDir()).filePath(QStringLiteral("Nedvijimost.txt")),
                     dir.filePath(QStringLiteral("Nedvijimost.txt"))))
        return false;
    // Leaving out the music is still a success here: StartFailures needs a folder where the board
    // is found and only the music is missing.
    if (!withMusic)
        return true;
    // The folder has to be made before the copy, since QFile::copy does not create it; the &&
    // keeps that order and skips the copy if mkdir fails.
    return QDir(dir.path()).mkdir(QStringLiteral("Music")) &&
           QFile::copy(QDir(dataDir()).filePath(QStringLiteral("Music/Start.mp3")),
                       dir.filePath(QStringLiteral("Music/Start.mp3")));
}

// Settings for a table run inside the test process. The default address is QHostAddress::Any, so
// the loopback address is set to keep the listener off the machine's other network interfaces.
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

// The state is dirtied before start(), so the zero count and the empty list checked afterwards
// prove that start-up clears them and not merely that a new Table begins empty.
TEST(Table, StartsInItsWorkingDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && makeWorkDir(dir, true));
    Table table(headless(), dir.path());
    table.state().PlayersCount = 3; // leftovers the start-up clears
    table.state().ListBuffer << QStringLiteral("x");
    // An empty optional means success, so the assertion is that there is no error; the text is
    // read only when there is one.
    const auto error = table.start();
    ASSERT_FALSE(error) << error->toStdString();
    EXPECT_TRUE(table.started());
    const GameState &s = table.state();
    EXPECT_TRUE(s.MenuOnJoin);
    EXPECT_FALSE(s.TokenMoving || s.SendBusy || s.StatusGameStart || s.MoneyAnimBusy || s.GameOver);
    EXPECT_EQ(s.PlayersCount, 0);
    EXPECT_EQ(s.ReadyCount, 0);
    EXPECT_TRUE(s.ListBuffer.isEmpty());
    // The price of the last position, 39, can only be right if the board file was read through to
    // its end.
    EXPECT_EQ(s.pos(39).Cost, 400);
    EXPECT_TRUE(checkConsistency(s).isEmpty());
    QFile music(dir.filePath(QStringLiteral("Music/Start.mp3")));
    ASSERT_TRUE(music.open(QIODevice::ReadOnly));
    // The buffer must hold the file byte for byte, not a decoded or shortened form of it.
    EXPECT_EQ(table.musicBuffer(), music.readAll());
    EXPECT_EQ(table.clock().timeScale(), 0.0);
}

// Follows the rules the whole way from command-line words to the state of a started table.
TEST(Table, HouseRuleSettingsAreTheLobbysRules)
{
    const auto parsed = parse({"--salary", "300", "--game-rounds", "8", "--free-parking-jackpot"});
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    // A copy, because the parsed result is const. The three fields set next repeat what headless()
    // does; headless() itself starts from default Settings and would lose the parsed rules.
    Settings settings = std::get<Settings>(parsed);
    settings.headless = true;
    settings.port = 0;
    settings.bind = QHostAddress(QHostAddress::LocalHost);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && makeWorkDir(dir, true));
    Table table(settings, dir.path());
    ASSERT_FALSE(table.start());
    EXPECT_EQ(table.state().houseRules, settings.houseRules);
    // The comparison above would also hold if both sides had kept the defaults; these numbers show
    // that the options arrived, as the default salary is 200.
    EXPECT_EQ(table.state().houseRules.salary, 300);
    EXPECT_EQ(table.state().houseRules.limitValue, 8);
}

// Each block has a folder of its own. An empty one must make start() name the missing board; one
// with only the board lets it get as far as the music and name that. In both the full path is
// expected in the error, and the table must not count as started.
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

// The script is used up first, throw by throw, and the seeded generator takes over after it.
// Neither table is started, so no working directory with a board is needed.
TEST(Table, DiceAreScriptedThenSeeded)
{
    Settings settings = headless();
    settings.diceScript = {TCube{1, 2}, TCube{6, 6}};
    settings.seed = 42;
    Table first(settings, QString());
    Table second(settings, QString());
    EXPECT_EQ(first.dice().roll(), (TCube{1, 2}));
    EXPECT_EQ(first.dice().roll(), (TCube{6, 6}));
    // Drops the two scripted throws of the second table, so both dice stand at the same place in
    // their sequence before they are compared.
    second.dice().roll();
    second.dice().roll();
    // One throw of two dice agrees by luck about once in 36 times; twenty in a row leave no room
    // for chance.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(first.dice().roll(), second.dice().roll()) << "same seed, same throws";
}

// ---- the data folders

TEST(DataFolders, ChosenByTheWorkingDirectoryTheInstallAndTheUser)
{
    struct Case {
        const char *what;
        // Filled by position: the working directory and whether it has the board, the installed
        // data folder and whether it has one, then XDG_DATA_HOME and the home directory. The two
        // flags stand in for looking at the disk.
        DataPlaces places;
        DataFolders expected;
    };
    const QString work = QStringLiteral("/home/anna/games");
    const QString installed = QStringLiteral("/usr/share/estatica");
    // A board in the working directory wins and keeps the saves there too. Otherwise an installed
    // board gives the data folder, and saves go to XDG_DATA_HOME if it is absolute, else under the
    // home, else to the working directory. Paths come out normalized: "/data/anna/" gives
    // "/data/anna/estatica" with a single slash, and "/usr/bin/../share/estatica" gives
    // "/usr/share/estatica".
    const Case cases[] = {
        {"a checkout: the board in the working directory, installed or not",
         {work, true, installed, true, QStringLiteral("/xdg"), QStringLiteral("/home/anna")},
         {work, work}},
        {"the board only in the working directory",
         {work, true, installed, false, {}, QStringLiteral("/home/anna")},
         {work, work}},
        {"installed, XDG_DATA_HOME unset",
         {work, false, installed, true, {}, QStringLiteral("/home/anna")},
         {installed, QStringLiteral("/home/anna/.local/share/estatica")}},
        {"installed, XDG_DATA_HOME set",
         {work, false, installed, true, QStringLiteral("/data/anna/"),
          QStringLiteral("/home/anna")},
         {installed, QStringLiteral("/data/anna/estatica")}},
        {"installed, a relative XDG_DATA_HOME is ignored",
         {work, false, installed, true, QStringLiteral("share"), QStringLiteral("/home/anna/")},
         {installed, QStringLiteral("/home/anna/.local/share/estatica")}},
        {"installed, started from the program's own folder",
         {QStringLiteral("/usr/bin"),
          false,
          QStringLiteral("/usr/bin/../share/estatica"),
          true,
          {},
          QStringLiteral("/root")},
         {installed, QStringLiteral("/root/.local/share/estatica")}},
        {"installed, no home at all: the working directory keeps the saves",
         {work, false, installed, true, {}, {}},
         {installed, work}},
        {"no board anywhere: the working directory, where start-up reports it missing",
         {work, false, installed, false, QStringLiteral("/xdg"), QStringLiteral("/home/anna")},
         {work, work}},
    };
    for (const Case &c : cases) {
        // Adds the description of the case to any failure below; the checks are EXPECTs, so one
        // bad case does not hide the ones after it.
        SCOPED_TRACE(c.what);
        const DataFolders got = chooseDataFolders(c.places);
        EXPECT_EQ(got.data, c.expected.data);
        EXPECT_EQ(got.savesHome, c.expected.savesHome);
    }
}

namespace {

// Sets an environment variable for one scope (unset when `value` is null).
class ScopedEnv {
public:
    // The old value is saved in the initializer list, before the body changes the variable. Null
    // and empty differ: QByteArray() unsets the variable, while an empty but non-null array sets
    // it to an empty value.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Locals are destroyed in reverse order, so two objects for the same variable unwind
    // correctly: the inner one restores what the outer one had set.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, perhaps after other code had changed it.
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char *m_name;
    // Kept apart from the old value, so that a variable that was unset is unset again and not left
    // set to an empty string.
    bool m_had;
    QByteArray m_old;
};

} // namespace

// The places are read from the disk and the environment: the board file in the
// working directory, the installed data beside the program (share/estatica
// next to bin/).
TEST(DataFolders, PlacesAreReadFromTheDiskAndTheEnvironment)
{
    QTemporaryDir prefix;
    QTemporaryDir work;
    ASSERT_TRUE(prefix.isValid() && work.isValid());
    const QDir root(prefix.path());
    // The installed folder exists from the start but is empty, so the first reading shows that the
    // folder alone does not count as having a board.
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")) &&
                root.mkpath(QStringLiteral("share/estatica")));
    const QString bin = root.filePath(QStringLiteral("bin"));
    const ScopedEnv xdg("XDG_DATA_HOME", QByteArray());
    const ScopedEnv home("HOME", QByteArrayLiteral("/home/boris"));

    DataPlaces places = dataPlaces(work.path(), bin);
    EXPECT_EQ(places.workDir, work.path());
    EXPECT_FALSE(places.workDirHasBoard);
    // The expected path has no ".." in it, so the way from bin/ up to its sibling share/ must come
    // back resolved.
    EXPECT_EQ(places.installedData, root.filePath(QStringLiteral("share/estatica")));
    EXPECT_FALSE(places.installedHasBoard);
    EXPECT_TRUE(places.xdgDataHome.isEmpty());
    EXPECT_EQ(places.home, QStringLiteral("/home/boris"));

    // An empty file is enough, because only its presence is looked at here, not its contents.
    QFile installedBoard(root.filePath(QStringLiteral("share/estatica/Nedvijimost.txt")));
    ASSERT_TRUE(installedBoard.open(QIODevice::WriteOnly));
    installedBoard.close();
    // The places are a snapshot, so they have to be read again after each change on the disk.
    places = dataPlaces(work.path(), bin);
    EXPECT_TRUE(places.installedHasBoard);
    EXPECT_FALSE(places.workDirHasBoard);
    EXPECT_EQ(chooseDataFolders(places).savesHome,
              QStringLiteral("/home/boris/.local/share/estatica"));

    // A folder called like the board file is no board file.
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("Nedvijimost.txt")));
    EXPECT_FALSE(dataPlaces(work.path(), bin).workDirHasBoard);
    // The folder has to go first: a file of the same name cannot be created while it is there.
    ASSERT_TRUE(QDir(work.path()).rmdir(QStringLiteral("Nedvijimost.txt")));
    QFile board(QDir(work.path()).filePath(QStringLiteral("Nedvijimost.txt")));
    ASSERT_TRUE(board.open(QIODevice::WriteOnly));
    board.close();
    EXPECT_TRUE(dataPlaces(work.path(), bin).workDirHasBoard);

    // The outer object has left the variable unset, and that is the state this one puts back when
    // it is destroyed, before the outer one restores the original.
    const ScopedEnv xdgSet("XDG_DATA_HOME", QByteArrayLiteral("/xdg/boris"));
    EXPECT_EQ(dataPlaces(work.path(), bin).xdgDataHome, QStringLiteral("/xdg/boris"));
}

// A table whose saved games live apart from its board: saving creates the
// user's folders, loading reads from there, a new game reads the board from
// the data folder; the data folder gets no Saves/.
TEST(DataFolders, SavesLiveApartFromTheBoard)
{
    QTemporaryDir data;
    QTemporaryDir user;
    ASSERT_TRUE(data.isValid() && user.isValid() && makeWorkDir(data, true));
    // This path does not exist yet, so the save has to create the whole chain of folders down to
    // Saves/.
    const QString savesHome = QDir(user.path()).filePath(QStringLiteral(".local/share/estatica"));
    Table table(headless(), DataFolders{data.path(), savesHome});
    const auto error = table.start();
    ASSERT_FALSE(error) << error->toStdString();
    EXPECT_EQ(table.workDir(), data.path());
    EXPECT_EQ(table.savesHome(), savesHome);

    // The game is put in only after start(), which clears the state and would wipe it.
    table.state() = test::gameInTheMiddle();
    const auto saved = table.session().SaveGame(QStringLiteral("вечер"));
    ASSERT_FALSE(saved) << saved->toStdString();
    EXPECT_TRUE(QFileInfo(QDir(savesHome).filePath(QStringLiteral("Saves/вечер.smg"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("Saves"))));

    // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame,
    // so the lambda is a named local that outlives the run; calling a temporary could leave
    // dangling references after a suspension.
    const auto load = [&]() -> QCoro::Task<> {
        const auto loaded = co_await table.session().LoadGame(QStringLiteral("вечер"));
        // The plain ASSERT macros leave with a return statement, which a coroutine does not allow,
        // so a coroutine version is used.
        CO_ASSERT_TRUE(!loaded.has_value());
        const auto fresh = co_await table.session().NewGame();
        CO_ASSERT_TRUE(!fresh.has_value());
    };
    ASSERT_TRUE(test::runTask(load(), 30000));
    EXPECT_FALSE(table.state().StatusGameStart);
}

TEST(RenderChoice, SoftwareWhereOpenGlDrawsOnTheCpu)
{
    struct Case {
        const char *label;
        RenderChoice choice;
        QString renderer; // GL_RENDERER; empty: no context could be made
        RenderBackend expected;
    };
    const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    // The driver string of a real card names LLVM as well, so a search for "LLVM" alone would take
    // this card for a software renderer; the name has to be matched as llvmpipe.
    const QString card = QStringLiteral("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)");
    const Case cases[] = {
        {"auto on llvmpipe", RenderChoice::Automatic, llvmpipe, RenderBackend::Software},
        {"auto on softpipe", RenderChoice::Automatic, "softpipe", RenderBackend::Software},
        {"auto on SwiftShader", RenderChoice::Automatic, "Google SwiftShader",
         RenderBackend::Software},
        {"auto on a graphics card", RenderChoice::Automatic, card, RenderBackend::OpenGl},
        {"auto on an Intel chip", RenderChoice::Automatic,
         "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RenderBackend::OpenGl},
        {"auto without OpenGL", RenderChoice::Automatic, "", RenderBackend::Software},
        {"gl on llvmpipe", RenderChoice::OpenGl, llvmpipe, RenderBackend::OpenGl},
        {"software on a graphics card", RenderChoice::Software, card, RenderBackend::Software},
    };
    for (const Case &c : cases) {
        // Counts how often the renderer is asked for, since the question is passed in as a
        // callback to be called only when the answer matters.
        int asked = 0;
        const RenderDecision decision = decideRender(c.choice, [&] {
            ++asked;
            return c.renderer;
        });
        EXPECT_EQ(decision.backend, c.expected) << c.label;
        EXPECT_FALSE(decision.reason.isEmpty()) << c.label;
        // Only the automatic choice makes an OpenGL context to ask.
        EXPECT_EQ(asked, c.choice == RenderChoice::Automatic ? 1 : 0) << c.label;
        // A forced choice never asks, so its reason cannot quote the renderer; and with an empty
        // name the search would succeed on any text and prove nothing.
        if (!c.renderer.isEmpty() && c.choice == RenderChoice::Automatic) {
            EXPECT_TRUE(decision.reason.contains(c.renderer)) << c.label;
        }
    }
}
