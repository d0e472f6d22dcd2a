#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

/// One running instance per program folder and user. The first instance listens on a local
/// socket; a later one connects, asks the first to come to the front and is told to end.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// `key` names the socket; the default key is made from the user and the program folder.
    explicit SingleInstance(const QString& key = DefaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;

    /// True when this process is the first instance (it now listens); false when another
    /// instance runs, which has then been asked to come to the front.
    bool Claim();

    static QString DefaultKey();

signals:
    /// A later instance asked this one to bring its window to the front.
    void activationRequested();

private:
    bool notifyRunningInstance();
    void acceptConnections();

    QString m_key;
    QLocalServer* m_server = nullptr;
};
