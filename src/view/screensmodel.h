// Which of the two full-window screens over the board are shown: the splash
// screen and the lobby. Each is shown or hidden at once or faded over a given
// time; the QML runs the fade. The version text of the splash screen comes
// from the build.
#pragma once

#include "houserulesmodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace estatica {

class ScreensModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool splashShown READ splashShown NOTIFY splashChanged)
    Q_PROPERTY(int splashFadeMs READ splashFadeMs NOTIFY splashChanged)
    Q_PROPERTY(bool lobbyShown READ lobbyShown NOTIFY lobbyChanged)
    Q_PROPERTY(int lobbyFadeMs READ lobbyFadeMs NOTIFY lobbyChanged)
    Q_PROPERTY(int lobbyShowings READ lobbyShowings NOTIFY lobbyChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool loadingShown READ loadingShown NOTIFY loadingChanged)
    Q_PROPERTY(qreal loadingProgress READ loadingProgress NOTIFY loadingChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool gameRunning READ gameRunning NOTIFY gameRunningChanged)
    Q_PROPERTY(QString menuOpener READ menuOpener NOTIFY menuOpenerChanged)
    // The story of the game (estatica::StoryBook): the last events and the results.
    Q_PROPERTY(QObject *story READ story WRITE setStory NOTIFY storyChanged)
    Q_PROPERTY(HouseRulesModel *houseRules READ houseRules CONSTANT)
public:
    static constexpr int kFadeMs = 300;
    // The splash screen after the winner screen.
    static constexpr int kSplashReturnMs = 1000;

    explicit ScreensModel(QObject *parent = nullptr);

    bool splashShown() const { return m_splashShown; }
    int splashFadeMs() const { return m_splashFadeMs; }
    bool lobbyShown() const { return m_lobbyShown; }
    int lobbyFadeMs() const { return m_lobbyFadeMs; }
    // Counts the showings of the lobby: its frosted panel is made once per showing.
    int lobbyShowings() const { return m_lobbyShowings; }

    // "Версия: " + the program's version as four numbers + " Beta".
    QString versionText() const { return versionText(QStringLiteral(ESTATICA_VERSION)); }
    // The version text of `version` ("1.2" reads 1.2.0.0); the design text when it
    // is not one to four decimal numbers.
    static QString versionText(const QString &version);

    // `ms` 0 shows or hides at once.
    Q_INVOKABLE void showSplash(int ms = 0);
    Q_INVOKABLE void hideSplash(int ms = 0);
    Q_INVOKABLE void showLobby(int ms = 0);
    Q_INVOKABLE void hideLobby(int ms = 0);

    // The loading bar of the splash screen (a saved game being loaded): shown with
    // its share done, 0..1, or hidden.
    bool loadingShown() const { return m_loadingShown; }
    qreal loadingProgress() const { return m_loadingProgress; }
    Q_INVOKABLE void showLoading(qreal progress);
    Q_INVOKABLE void hideLoading();

    // A short notice on the splash screen (a save or a load that failed); empty: none.
    QString notice() const { return m_notice; }
    Q_INVOKABLE void setNotice(const QString &text);

    // From the start of a game (or a load) until its winner screen closes or a new
    // game is set up: the splash screen is then the menu's backdrop, not the
    // screen the players join on.
    bool gameRunning() const { return m_gameRunning; }
    Q_INVOKABLE void setGameRunning(bool running);

    // The player who opened the game menu (the splash screen names him); empty: none.
    QString menuOpener() const { return m_menuOpener; }
    Q_INVOKABLE void setMenuOpener(const QString &name);
    QObject *story() const { return m_story; }
    void setStory(QObject *story)
    {
        if (m_story == story)
            return;
        m_story = story;
        Q_EMIT storyChanged();
    }
    // The house rules as the lobby screen and the board show them.
    HouseRulesModel *houseRules() { return &m_houseRules; }

Q_SIGNALS:
    void storyChanged();
    void splashChanged();
    void lobbyChanged();
    void loadingChanged();
    void noticeChanged();
    void gameRunningChanged();
    void menuOpenerChanged();

private:
    bool m_splashShown = false;
    int m_splashFadeMs = 0;
    bool m_lobbyShown = false;
    int m_lobbyFadeMs = 0;
    int m_lobbyShowings = 0;
    bool m_loadingShown = false;
    qreal m_loadingProgress = 0;
    QString m_notice;
    bool m_gameRunning = false;
    QString m_menuOpener;
    QObject *m_story = nullptr;
    HouseRulesModel m_houseRules;
};

} // namespace estatica
