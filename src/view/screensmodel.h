// The two full-screen layers over the board as the engine asks for them:
// the splash screen (Frame21, also the game menu's backdrop, with the loading
// bar of a saved game) and the lobby screen (Frame11), each with its target
// opacity that the QML fades to, and the notice line of a failed save or load.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace estatica {

class ScreensModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool splashVisible READ splashVisible NOTIFY changed)
    Q_PROPERTY(qreal splashOpacity READ splashOpacity NOTIFY changed)
    Q_PROPERTY(bool lobbyVisible READ lobbyVisible NOTIFY changed)
    Q_PROPERTY(qreal lobbyOpacity READ lobbyOpacity NOTIFY changed)
    Q_PROPERTY(int fadeMs READ fadeMs NOTIFY changed)
    Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY changed)
    Q_PROPERTY(int loadingPercent READ loadingPercent NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
public:
    explicit ScreensModel(QObject *parent = nullptr);

    bool splashVisible() const { return m_splashVisible; }
    qreal splashOpacity() const { return m_splashOpacity; }
    bool lobbyVisible() const { return m_lobbyVisible; }
    qreal lobbyOpacity() const { return m_lobbyOpacity; }
    int fadeMs() const { return m_fadeMs; }
    bool loadingVisible() const { return m_loadingVisible; }
    int loadingPercent() const { return m_loadingPercent; }
    QString notice() const { return m_notice; }

    // A layer is made visible at once and faded to `opacity` over `ms`; fading to 0 hides
    // it when the fade is over (hide()).
    Q_INVOKABLE void fadeSplash(qreal opacity, int ms);
    Q_INVOKABLE void fadeLobby(qreal opacity, int ms);
    Q_INVOKABLE void hideSplash();
    Q_INVOKABLE void hideLobby();
    Q_INVOKABLE void setLoading(bool visible, int percent);
    Q_INVOKABLE void setNotice(const QString &text);

Q_SIGNALS:
    void changed();

private:
    bool m_splashVisible = false;
    qreal m_splashOpacity = 0;
    bool m_lobbyVisible = false;
    qreal m_lobbyOpacity = 0;
    int m_fadeMs = 300;
    bool m_loadingVisible = false;
    int m_loadingPercent = 0;
    QString m_notice;
};

} // namespace estatica
