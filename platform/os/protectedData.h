#pragma once
// Per-user protection of the secrets the programs keep on disk (the stored account
// passwords): a random key of the user, kept in a file of its own under the user's
// configuration folder with mode 0600, seals each secret with an authenticated secret box.
// A protected secret is stored as Base64 text, so it fits the blank-separated text files
// that hold it. Only someone who can read the user's key file can open it.

#include <QByteArray>
#include <QString>
#include <array>

#include "platform/rtl/exceptions.h"

// No key could be read or made, or a secret could not be sealed.
class EProtectError : public Exception {
public:
    using Exception::Exception;
};

class TUserDataProtector {
public:
    // The key file in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
    TUserDataProtector();
    // The key file KeyFile (tests, tools).
    explicit TUserDataProtector(const QString& KeyFile);
    ~TUserDataProtector();
    TUserDataProtector(const TUserDataProtector&) = delete;
    TUserDataProtector& operator=(const TUserDataProtector&) = delete;

    // "radiz/protect.key" under $XDG_CONFIG_HOME when that is an absolute folder, else
    // under ~/.config.
    static QString DefaultKeyFile();
    QString KeyFile() const { return FKeyFile; }

    // The sealed form of Plain as Base64 text (no line breaks); a fresh nonce each call, so
    // one secret never gives the same text twice. Creates the key file (mode 0600, its folder
    // 0700) when there is none yet. Raises EProtectError when no key can be had.
    QString Protect(const QString& Plain);
    // Opens a text that Protect made with this user's key: true with the secret in Plain.
    // False for anything else (a secret stored in the clear, another user's text, a damaged
    // one, or no key file yet); Plain is then left as it was. Never creates the key file.
    bool Unprotect(const QString& Stored, QString& Plain);
    // Whether Stored has the form of a text Protect made (Base64 long enough for a nonce and
    // a tag), whoever's key sealed it and whether or not it is whole.
    static bool LooksSealed(const QString& Stored);

private:
    // Loads the key, creating it first when Create is set; false when there is none.
    bool LoadKey(bool Create);

    QString FKeyFile;
    std::array<unsigned char, 32> FKey{}; // the secret-box key once loaded
    bool FHasKey = false;
};
