/*
 * Turns the command line into checked settings and works out which folders hold the board and the
 * saved games. Parsing yields either a complete Settings or a SettingsExit with text and exit
 * status; the first problem found ends it. Settings starts from its defaults, and options that
 * were given replace them after a range or syntax check, the house rules through helpers of their
 * own. The folder part is split in two: dataPlaces() looks at the disk and the environment, and
 * chooseDataFolders() decides from those facts alone, so the decision can be tried with made-up
 * places.
 */
#include "settings.h"

#include "decimal.h"
#include "dice.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace estatica {

namespace {

// Compares with '0' and '9' directly because QChar::isDigit() would also accept the digits of
// other scripts. An empty text fails on its length.
bool isPassword(const QString &text)
{
    if (text.size() != 4)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Every refusal of a command line goes through here, so a wrong one ends with status 2 while help
// and version end with 0.
SettingsExit error(const QString &text)
{
    return SettingsExit{text, 2};
}

// The house-rule options: their values give the lobby's defaults.
struct HouseRuleOptions {
    // The range in this help text is typed by hand, while readHouseRuleOptions() checks against
    // HouseRules::kMaxMoney. A changed limit has to be changed in both places; the same holds for
    // the salary, rounds and minutes below.
    QCommandLineOption startMoney{QStringLiteral("start-money"),
                                  QStringLiteral("Money of each player at the start (1..100000, "
                                                 "default 1500)."),
                                  QStringLiteral("N")};
    QCommandLineOption salary{QStringLiteral("salary"),
                              QStringLiteral("Paid for passing the start field (0..10000, "
                                             "default 200)."),
                              QStringLiteral("N")};
    QCommandLineOption jackpot{QStringLiteral("free-parking-jackpot"),
                               QStringLiteral("Taxes and fines go into a pot on the parking "
                                              "field; who lands there takes it.")};
    QCommandLineOption auction{QStringLiteral("auction-declined"),
                               QStringLiteral("A declined purchase always goes to auction.")};
    QCommandLineOption creditor{QStringLiteral("bankruptcy-to-creditor"),
                                QStringLiteral("A bankrupt player's money and positions go to "
                                               "his creditor.")};
    QCommandLineOption rounds{QStringLiteral("game-rounds"),
                              QStringLiteral("The game ends after N rounds (1..1000)."),
                              QStringLiteral("N")};
    QCommandLineOption until{QStringLiteral("game-until"),
                             QStringLiteral("The game ends at the clock time HH:MM, the round "
                                            "under way finished."),
                             QStringLiteral("HH:MM")};
    QCommandLineOption minutes{QStringLiteral("game-minutes"),
                               QStringLiteral("The game ends after N minutes, the round under way "
                                              "finished (1..1440)."),
                               QStringLiteral("N")};
};

// The parser stores copies of the options, and the returned struct is what readHouseRuleOptions()
// later uses to look them up by name.
HouseRuleOptions addHouseRuleOptions(QCommandLineParser &parser)
{
    HouseRuleOptions o;
    parser.addOptions(
        {o.startMoney, o.salary, o.jackpot, o.auction, o.creditor, o.rounds, o.minutes, o.until});
    return o;
}

// A number option within [low, high], or the one-line error.
std::optional<QString> readNumber(const QCommandLineParser &parser, const QCommandLineOption &o,
                                  qint32 low, qint32 high, qint32 &into)
{
    // An empty result means success here, and a string is the error. An option that was not given
    // also counts as success and leaves `into` as it was, which is how the defaults survive.
    if (!parser.isSet(o))
        return std::nullopt;
    const QString text = parser.value(o);
    const auto value = parseDecimal(text);
    if (!value || *value < low || *value > high)
        return QStringLiteral("--%1: \"%2\" is not a number %3..%4")
            .arg(o.names().constFirst(), text)
            .arg(low)
            .arg(high);
    // Written only after the check, so a refused value never reaches the caller's variable.
    into = *value;
    return std::nullopt;
}

std::optional<QString> readHouseRuleOptions(const QCommandLineParser &parser,
                                            const HouseRuleOptions &o, HouseRules &rules)
{
    if (auto failed = readNumber(parser, o.startMoney, 1, HouseRules::kMaxMoney, rules.startMoney))
        return failed;
    if (auto failed = readNumber(parser, o.salary, 0, HouseRules::kMaxSalary, rules.salary))
        return failed;
    // Unlike the numbers above, the three switches are assigned whether given or not: a switch
    // that is absent sets its rule to false, whatever `rules` held before.
    rules.freeParkingJackpot = parser.isSet(o.jackpot);
    rules.auctionDeclined = parser.isSet(o.auction);
    rules.bankruptcyToCreditor = parser.isSet(o.creditor);
    // Counts the length options given: rounds together with a clock time makes 2 and is refused.
    // The code below relies on at most one being present.
    if (int(parser.isSet(o.rounds)) + int(parser.isSet(o.minutes)) + int(parser.isSet(o.until)) > 1)
        return QStringLiteral(
            "--game-rounds, --game-minutes and --game-until: choose one length of the game");
    // Rounds and minutes can share this variable because only one of them can be set by now. With
    // `--game-minutes 90` the first read leaves it at 0 and the second makes it 90; with neither
    // it stays 0.
    qint32 length = 0;
    if (auto failed = readNumber(parser, o.rounds, 1, HouseRules::kMaxRounds, length))
        return failed;
    if (parser.isSet(o.rounds))
        rules.limit = HouseRules::Limit::Rounds;
    if (auto failed = readNumber(parser, o.minutes, 1, HouseRules::kMaxMinutes, length))
        return failed;
    if (parser.isSet(o.minutes))
        rules.limit = HouseRules::Limit::Minutes;
    // Has to stand before the clock time is handled: rules.set() works on the same `rules`, and a
    // later assignment here could overwrite what it stored.
    rules.limitValue = length;
    if (parser.isSet(o.until)) {
        const QString text = parser.value(o.until);
        // A plain "0" is refused before HouseRules::set() is asked, so it always gives the error.
        // For other texts set() does the checking, and a result that tests true is taken as a
        // refusal.
        if (text == QLatin1String("0") || rules.set(QStringLiteral("GameUntil"), text))
            return QStringLiteral("--game-until: \"%1\" is not a clock time HH:MM").arg(text);
    }
    return std::nullopt;
}

// Longer waits than a hundred times the normal ones serve nobody, and keep
// every scaled duration well inside an int of milliseconds.
constexpr double kMaxTimeScale = 100;

} // namespace

// The checks run in the order written below, not in the order of the arguments: `--bots x --port
// y` complains about the port. Only one error is reported per start.
std::variant<Settings, SettingsExit> parseSettings(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Estatica, the shared table of the property-trading board game.\n"
                       "Started in a folder that holds Nedvijimost.txt, it finds Music/ and "
                       "Saves/ there too; elsewhere the installed table uses its installed "
                       "board and sounds and keeps saved games in "
                       "$XDG_DATA_HOME/estatica/Saves (~/.local/share/estatica/Saves)."));
    // Help and version are declared as ordinary options and answered by hand further down, so
    // their text goes back to the caller in a SettingsExit instead of being printed here.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    const QCommandLineOption headless(QStringLiteral("headless"),
                                      QStringLiteral("Runs without a window and without sound."));
    const QCommandLineOption port(
        QStringLiteral("port"), QStringLiteral("TCP/UDP port for the controllers (default 52020)."),
        QStringLiteral("N"));
    const QCommandLineOption bind(QStringLiteral("bind"),
                                  QStringLiteral("Address to listen on (default: all interfaces)."),
                                  QStringLiteral("ADDR"));
    const QCommandLineOption gamePassword(
        QStringLiteral("game-password"),
        QStringLiteral("Password of the game channel, four digits."), QStringLiteral("DIGITS"));
    const QCommandLineOption connectPassword(
        QStringLiteral("connect-password"),
        QStringLiteral("Password of the connect channel, four digits, not the game password."),
        QStringLiteral("DIGITS"));
    const QCommandLineOption timeScale(
        QStringLiteral("time-scale"),
        QStringLiteral("Multiplies every animation, pause and game timer (0..100, default 1)."),
        QStringLiteral("X"));
    const QCommandLineOption heartbeat(QStringLiteral("heartbeat-ms"),
                                       QStringLiteral("Heartbeat interval in ms (default 350)."),
                                       QStringLiteral("N"));
    const QCommandLineOption dice(
        QStringLiteral("dice"),
        QStringLiteral("Scripted throws \"a,b c,d ...\", then random ones."),
        QStringLiteral("THROWS"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the dice, for a reproducible game."),
                                  QStringLiteral("N"));
    const QCommandLineOption bots(
        QStringLiteral("bots"),
        QStringLiteral("Automated players that take seats in the lobby (0..6, default 0)."),
        QStringLiteral("N"));
    const QCommandLineOption noAutosave(
        QStringLiteral("no-autosave"),
        QStringLiteral("Does not write the game to the slot \"Автосохранение\" after every turn."));
    const QCommandLineOption standIn(
        QStringLiteral("stand-in-seconds"),
        QStringLiteral("An automated player plays for a player whose controller has been gone "
                       "this long while the game waits for him (0..3600, 0 = never, default 60)."),
        QStringLiteral("N"));
    const QCommandLineOption render(
        QStringLiteral("render"),
        QStringLiteral("How the window is drawn: software, gl, or auto (software when OpenGL "
                       "itself draws on the CPU, default)."),
        QStringLiteral("MODE"));
    const QCommandLineOption noOnlookers(
        QStringLiteral("no-onlookers"),
        QStringLiteral("Refuses connections that would watch the game without a seat."));
    const QCommandLineOption botLevel(
        QStringLiteral("bot-level"),
        QStringLiteral("Level of the --bots players: easy (лёгкий), medium (средний) or strong "
                       "(сильный); default medium."),
        QStringLiteral("LEVEL"));
    // An option missing from this list would be refused by parse() as unknown, even if it is
    // declared above and read below.
    parser.addOptions({help, version, headless, port, bind, gamePassword, connectPassword,
                       timeScale, heartbeat, dice, seed, bots, noAutosave, standIn, render,
                       noOnlookers, botLevel});
    const HouseRuleOptions house = addHouseRuleOptions(parser);

    // parse() only reports failure, where process() would print the message and end the program
    // itself. An unknown option is therefore an error even beside --help.
    if (!parser.parse(args))
        return error(parser.errorText());
    // Help and version come before all value checks, so `--help --port 99999` still shows the help
    // with status 0. The replacement covers the placeholder that helpText() uses when no
    // application object exists yet.
    if (parser.isSet(help))
        return SettingsExit{parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                      QStringLiteral("estatica")),
                            0};
    if (parser.isSet(version))
        return SettingsExit{QStringLiteral("estatica %1\n").arg(QStringLiteral(ESTATICA_VERSION)),
                            0};
    // The program name does not count as positional, since the parser skips the first entry of
    // `args`. If several stray arguments are given, the first is named.
    if (!parser.positionalArguments().isEmpty())
        return error(
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));

    Settings s;
    s.headless = parser.isSet(headless);
    s.autosave = !parser.isSet(noAutosave);
    s.onlookers = !parser.isSet(noOnlookers);
    if (parser.isSet(port)) {
        bool ok = false;
        const uint value = parser.value(port).toUInt(&ok, 10);
        // The range is checked before the cast to 16 bits, which would wrap: 70000 would quietly
        // become port 4464. Port 0 passes.
        if (!ok || value > 65535)
            return error(QStringLiteral("--port: \"%1\" is not a port number 0..65535")
                             .arg(parser.value(port)));
        s.port = static_cast<quint16>(value);
    }
    if (parser.isSet(bind)) {
        const QString text = parser.value(bind);
        // Accepts literal IPv4 and IPv6 addresses only. No name is looked up, so `--bind
        // localhost` is refused.
        if (!s.bind.setAddress(text))
            return error(QStringLiteral("--bind: \"%1\" is not an IP address").arg(text));
    }
    // The passwords are never echoed back, not even when they are wrong.
    if (parser.isSet(gamePassword)) {
        s.gamePassword = parser.value(gamePassword);
        if (!isPassword(s.gamePassword))
            return error(QStringLiteral("--game-password: must be four decimal digits"));
    }
    if (parser.isSet(connectPassword)) {
        s.connectPassword = parser.value(connectPassword);
        if (!isPassword(s.connectPassword))
            return error(QStringLiteral("--connect-password: must be four decimal digits"));
    }
    // Stands outside the two blocks above on purpose of scope: a password given alone is compared
    // with the default of the other one, and a match is refused too.
    if (s.gamePassword == s.connectPassword)
        return error(QStringLiteral("--game-password and --connect-password must differ"));
    if (parser.isSet(timeScale)) {
        bool ok = false;
        const double value = parser.value(timeScale).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 0 || value > kMaxTimeScale)
            return error(QStringLiteral("--time-scale: \"%1\" is not a number from 0 to 100")
                             .arg(parser.value(timeScale)));
        s.timeScale = value;
    }
    if (parser.isSet(heartbeat)) {
        bool ok = false;
        const int value = parser.value(heartbeat).toInt(&ok, 10);
        // 0 is refused here, unlike for the time scale and the port. The upper bound of 600000 ms
        // is ten minutes.
        if (!ok || value < 1 || value > 600000)
            return error(QStringLiteral("--heartbeat-ms: \"%1\" is not a number 1..600000")
                             .arg(parser.value(heartbeat)));
        s.heartbeatMs = value;
    }
    if (parser.isSet(dice)) {
        // The script is parsed in full before anything is stored, and the result may be
        // dereferenced only after the test below.
        const auto throws = Dice::parseScript(parser.value(dice));
        if (!throws)
            return error(QStringLiteral("--dice: \"%1\" is not a list of throws like \"3,4 6,6\" "
                                        "(each die 1..6)")
                             .arg(parser.value(dice)));
        s.diceScript = *throws;
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        const quint64 value = parser.value(seed).toULongLong(&ok, 10);
        if (!ok)
            return error(QStringLiteral("--seed: \"%1\" is not a number").arg(parser.value(seed)));
        // The field is an optional, so `--seed 0` is a real seed and differs from giving no seed
        // at all.
        s.seed = value;
    }
    if (parser.isSet(bots)) {
        bool ok = false;
        const int value = parser.value(bots).toInt(&ok, 10);
        // The bound and the message both use kMaxPlayers, but the help text of the option spells
        // out 0..6 and has to follow if the constant changes.
        if (!ok || value < 0 || value > kMaxPlayers)
            return error(QStringLiteral("--bots: \"%1\" is not a number 0..%2")
                             .arg(parser.value(bots))
                             .arg(kMaxPlayers));
        s.bots = value;
    }
    if (parser.isSet(botLevel)) {
        const auto level = parseBotLevel(parser.value(botLevel));
        if (!level)
            return error(QStringLiteral("--bot-level: \"%1\" is not easy, medium or strong")
                             .arg(parser.value(botLevel)));
        s.botLevel = *level;
    }
    // Fills the rules inside `s` in place. A failure may leave them partly changed, which does no
    // harm because `s` is dropped with the error.
    if (auto failed = readHouseRuleOptions(parser, house, s.houseRules))
        return error(*failed);
    if (parser.isSet(standIn)) {
        bool ok = false;
        const int value = parser.value(standIn).toInt(&ok, 10);
        if (!ok || value < 0 || value > 3600)
            return error(QStringLiteral("--stand-in-seconds: \"%1\" is not a number 0..3600")
                             .arg(parser.value(standIn)));
        s.standInSeconds = value;
    }
    if (parser.isSet(render)) {
        const QString value = parser.value(render);
        // The comparison is exact and case-sensitive, so `--render GL` is refused. An empty value
        // ends in the error branch as well.
        if (value == QLatin1String("auto"))
            s.render = RenderChoice::Automatic;
        else if (value == QLatin1String("software"))
            s.render = RenderChoice::Software;
        else if (value == QLatin1String("gl"))
            s.render = RenderChoice::OpenGl;
        else
            return error(QStringLiteral("--render: \"%1\" is not software, gl or auto").arg(value));
    }
    // Reached only when every option given has passed its check, so a caller that gets a Settings
    // need not check the ranges again.
    return s;
}

namespace {

// The presence of this file is what marks a folder as holding the board. The description in
// parseSettings() names the file too and has to be kept in step.
const QString kBoardFile = QStringLiteral("Nedvijimost.txt");

} // namespace

DataFolders chooseDataFolders(const DataPlaces &places)
{
    // Just one of the four combinations gets past this test: no board in the working directory and
    // one in the installed folder. In the other three both results are the working directory.
    if (places.workDirHasBoard || !places.installedHasBoard)
        return DataFolders{places.workDir, places.workDir};
    QString userData;
    // An unset or empty variable is not an absolute path, so it falls through like a relative one.
    // With XDG_DATA_HOME "data" and HOME "/home/u" the saves go to /home/u/.local/share/estatica;
    // with "/srv/data" they go to /srv/data/estatica.
    if (QDir::isAbsolutePath(places.xdgDataHome))
        userData = places.xdgDataHome;
    else if (QDir::isAbsolutePath(places.home))
        userData = QDir(places.home).filePath(QStringLiteral(".local/share"));
    // With no home the saved games stay with the working directory, as in a checkout.
    const QString savesHome = userData.isEmpty()
                                  ? places.workDir
                                  : QDir::cleanPath(userData + QStringLiteral("/estatica"));
    // Only paths are put together here. Nothing is created, so the folder for the saved games may
    // not exist yet when this returns.
    return DataFolders{QDir::cleanPath(places.installedData), savesHome};
}

DataPlaces dataPlaces(const QString &workDir, const QString &programDir)
{
    DataPlaces places;
    places.workDir = workDir;
    // isFile() is false for a missing path and for a directory of that name, so neither counts as
    // a board.
    places.workDirHasBoard = QFileInfo(QDir(workDir).filePath(kBoardFile)).isFile();
    // A relative ESTATICA_INSTALLED_DATA is joined to the program's folder, and filePath() returns
    // an absolute one unchanged. cleanPath() then folds the ".." as text:
    // /usr/bin/../share/estatica becomes /usr/share/estatica, without resolving symbolic links.
    places.installedData =
        QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(ESTATICA_INSTALLED_DATA)));
    places.installedHasBoard = QFileInfo(QDir(places.installedData).filePath(kBoardFile)).isFile();
    // Both variables are passed on unjudged; chooseDataFolders() decides whether they are usable.
    places.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    places.home = qEnvironmentVariable("HOME");
    return places;
}

} // namespace estatica
