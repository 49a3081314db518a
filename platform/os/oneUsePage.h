#pragma once
// One-use pages: an address that must not show on a command line or in a log (it carries a
// login token) is handed to the browser inside a small local page that sends it on at once.
// The page is written with mode 0600 into the user's private runtime folder (mode 0700), opened
// through OpenPageFileInBrowser, and deleted after its lifetime or when its owner ends.

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class TOneUsePages {
public:
    explicit TOneUsePages(int32_t LifetimeMs = 60000) : FLifetimeMs(LifetimeMs) {}
    // Deletes every page still there.
    ~TOneUsePages();
    TOneUsePages(const TOneUsePages&) = delete;
    TOneUsePages& operator=(const TOneUsePages&) = delete;

    // Writes a page that sends the browser on to Target (its link reads LinkText) and opens
    // it; answers the page's path, or empty when it could not be written. Target is written
    // HTML-escaped and never logged.
    QString Open(const QString& Target, const QString& LinkText);
    // The pages not yet deleted.
    const QStringList& Pages() const { return FPages; }

private:
    int32_t FLifetimeMs;
    QStringList FPages;
    QObject FContext; // the deletion timers run on it and end with it
};
