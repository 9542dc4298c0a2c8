#pragma once
// One translatable text. Its component name ("ml" + the words of the text) is the key under which
// the translation store replaces it. The grid view reads apostrophe-quoted cells line by line.
#include <QObject>
#include <QString>
#include <QStringList>

class TmlText : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TmlText(const QString &name = QString(), const QString &text = QString(), QObject *owner = nullptr);

    QString Text() const { return m_text; }
    // Stores the value less one trailing CR LF.
    void SetText(const QString &value);

    int RowCount() const;
    int ColCount() const;
    QString GetLinie(int index) const;
    void SetLinie(int index, const QString &value);
    QString GetCelula(int x, int y) const;
    void SetCelula(int x, int y, const QString &value);

private:
    QStringList lines() const;
    QString m_text;
};
