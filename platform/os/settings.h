#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The platform settings: every host, port and handshake key the programs use, read once at
// start from configs/platform.ini under the program folder and passed to whoever needs them.
//
// The file is plain "key=value" lines (UTF-8, an optional byte-order mark, CR LF or LF).
// Blank lines, lines starting with "#" or ";" and "[section]" lines are ignored; blanks around
// keys and values are trimmed. A missing key keeps its built-in default; a value that is not
// valid for its key (a port outside 1 to 65535, an empty host or key) keeps the default and is
// listed in Problems. Unknown keys are listed in Problems and otherwise ignored.
//
// Keys and built-in defaults (the defaults point at the local platform server):
//
//   update_host      127.0.0.1     update service host
//   update_port      8888          update service port
//   download_port    3000          download servers' port of the main client's downloads
//   mirror1_host     127.0.0.1     the five game-server mirrors, which also serve the web
//   mirror2_host     127.0.0.2       pages; mirror N is the one with server number N
//   mirror3_host     127.0.0.3
//   mirror4_host     127.0.0.4
//   mirror5_host     127.0.0.5
//   game_port        8000          game-server port on every mirror
//   web_port         8080          web pages' port on every mirror and on the main web host
//   main_web_host    127.0.0.1     main web host (serves the dispatch directory page)
//   homework_host    127.0.0.1     the homework program's web service host (on web_port)
//   library_host     127.0.0.1     the homework program's problem-library host (on web_port)
//   upload_host      127.0.0.1     fixed web host of the teachers' commented-record upload
//   web_service_host 127.0.0.1     the user centre's web service host while the shell gives
//                                    none (on web_port; the first mirror's address)
//   local_port       5000          local link between the main client and the chat tool
//   snapshot_port    8001          snapshot server
//   dispatch_port    8002          dispatch service
//   hall_port        8003          hall server
//   classroom_port   8004          classroom server
//   schoolmatch_port 8005          school-match server
//   ranking_url      http://127.0.0.1:8080/paihang.htm   the daily ranking page the lobby opens
//   update_key       (see .cpp)    key of the update service's challenge answer
//   download_key     (see .cpp)    key of the download servers' challenge answer
//   game_link_key    (see .cpp)    key of the game server's link challenge answer
//   game_login_key   (see .cpp)    key of the game server's login challenge answer
//   hall_key         (see .cpp)    key of the hall's challenge answer
//   dispatch_key     (see .cpp)    key of the dispatch service's challenge answer
//   match_key        (see .cpp)    key of the school-match server's challenge answer
//   match_link_key   (see .cpp)    key of the match servers' link challenge answer
//   teacher_web_host 127.0.0.1     the chat tool's teacher pages host (on web_port)
//   admin_web_host   127.0.0.1     the chat tool's class administration host (on web_port)
//   classdata_key    (see .cpp)    key of the class-data server's proof
//   classlist_check  (see .cpp)    check word of the chat tool's class-data server list page
//   operator_phone   400-000-0000  the operator's telephone number the match client's
//                                    capture-game draw message names
//   record_host      127.0.0.1     the match client's stored game records (on web_port)
//   lottery_host     127.0.0.1     the match client's lottery site (on web_port)
//   home_host_mobile 127.0.0.1     the home asset server of the mobile network line (server
//                                    type 1; on web_port, and the download server's host)
//   home_host_telecom 127.0.0.1    the home asset server of the telecom line (server type 3)
//   lesson_host      127.0.0.1     the user centre's lesson pages (on web_port) and the download
//                                    server of the lesson files (on download_port)
//   privileged_school_id 644       the school whose teachers the match centre's time rules
//                                    and limits do not bind
//
// ToText writes every key with its current value, so a server can write the file the
// programs read.
class TPlatformSettings {
public:
    // The built-in defaults.
    TPlatformSettings();

    // Reads configs/platform.ini under ProgramFolder; a missing file gives the defaults.
    static TPlatformSettings Load(const QString& ProgramFolder);
    // Reads the settings from the text of a settings file (for tests and servers).
    static TPlatformSettings FromText(const QString& IniText);
    // configs/platform.ini under ProgramFolder.
    static QString FilePath(const QString& ProgramFolder);

    // Every key with its current value, one "key=value" line each, in the order above.
    QString ToText() const;
    // Writes ToText to FileName, creating its folder; answers false when it cannot.
    bool Save(const QString& FileName) const;
    // Sets one key in the settings file FileName: its lines are replaced, or one is appended
    // when it has none; every other line stays as it is. A missing file is made with that
    // line. False when the file cannot be read or written.
    static bool SaveValue(const QString& FileName, const QString& Key, const QString& Value);

    // "http://" + Host + ":" + WebPort + Path; Path begins with "/" and carries its query.
    QString WebUrl(const QString& Host, const QString& Path) const;
    // The host of mirror Number (1 to 5); the first mirror for any other number.
    QString MirrorHost(int Number) const;

    QString UpdateHost;                 // update service host
    int32_t UpdatePort;                 // update service port
    int32_t DownloadPort;               // download port of the main client's downloads
    std::array<QString, 5> MirrorHosts; // mirror hosts, index 0 = server number 1
    int32_t GamePort;                   // game-server port
    int32_t WebPort;                    // web pages' port
    QString MainWebHost;                // host of the dispatch directory page
    QString HomeworkHost;               // the homework program's web service host
    QString LibraryHost;                // the homework program's problem-library host
    QString UploadHost;                 // host of the commented-record upload page
    QString AnnouncementHost;           // the announcement file server (on the web port)
    QString WebServiceHost;             // the user centre's default web service host
    int32_t LocalPort;                  // local link port
    int32_t SnapshotPort;               // snapshot server port
    int32_t DispatchPort;               // dispatch service port
    int32_t HallPort;                   // hall server port
    int32_t ClassroomPort;              // classroom server port
    int32_t SchoolMatchPort;            // school-match server port
    QString RankingUrl;                 // the daily ranking page, opened in the browser
    QString TeacherWebHost;             // the chat tool's teacher pages host
    QString AdminWebHost;               // the chat tool's class administration host

    QString UpdateKey;      // update service challenge
    QString DownloadKey;    // download servers' challenge
    QString GameLinkKey;    // game server's text challenge
    QString GameLoginKey;   // game server's login challenge
    QString HallKey;        // hall challenge
    QString DispatchKey;    // dispatch challenge
    QString MatchKey;       // school-match server's challenge
    QString MatchLinkKey;   // match servers' link challenge
    QString ClassDataKey;   // class-data server's proof
    QString ClassListCheck; // check word of the class-data server list page

    QString OperatorPhone;      // the operator's telephone number, shown to users
    QString RecordHost;         // the match client's stored game records
    QString LotteryHost;        // the match client's lottery site
    QString HomeHostMobile;     // the home asset server of the mobile line
    QString HomeHostTelecom;    // the home asset server of the telecom line
    QString LessonHost;         // the lesson pages and the lesson files' download server
    int32_t PrivilegedSchoolId; // the school exempt from the match centre's time rules

    // What was wrong in the file that was read ("line 3: ..."); empty when all was well.
    QStringList Problems;

    bool operator==(const TPlatformSettings& Other) const;
};
