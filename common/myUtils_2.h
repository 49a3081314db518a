#pragma once

#include <QString>
#include <cstdint>

#include "common/BasicClass.h"

// The records that the screens fill from web-service rows: one row per item, the fields
// separated by "`" and each trimmed. A field missing at the end reads as the empty text; a
// number field that does not convert raises EConvertError, keeping the fields read before.

// One game of the user's game history; qiputype tells which row layout filled it.
class THistoryGame {
public:
    virtual ~THistoryGame() = default;

    // The user's own game (qiputype 0).
    void SetValue(const QString& instr);
    // A game with a review in front (qiputype 1).
    void SetValue_EX(const QString& instr);
    // A game between two named players (qiputype 2).
    void SetValue_EX2(const QString& instr);

    QString id;
    QString date = QStringLiteral("00-00-00");
    uint8_t iamblack = 0;
    QString oppname;
    int32_t gametype = 0;
    QString handi = QStringLiteral("0");
    int32_t totalhand = 0;
    QString gameresult;
    uint8_t boardsize = 19;
    uint8_t qiputype = 0; // 0 own game, 1 with a review, 2 between two named players
    uint8_t whowin = 0;
    TSendOut OnSendOut; // assigned by the history screen; the record never raises it
    QString pingqiid;
    QString blackuserid;
    QString whiteuserid;
    QString pingqiname;
    QString pingqidate;
    QString blackname;
    QString whitename;
};

// One user of a name list with game statistics.
class TnameList {
public:
    virtual ~TnameList() = default;

    void SetValue(const QString& instr);

    TSendOut OnSendOut; // never raised by the record
    QString Fusername;
    QString Fid;
    QString Fname;
    QString Fschool;
    QString Flevel;
    QString Fscore;
    QString Ftotalgame = QStringLiteral("0");
    QString Fwins;
    QString Flosts;
    QString Fshenglv; // the winning rate
};

// One homework assignment.
class TzuoyeList {
public:
    virtual ~TzuoyeList() = default;

    // Reads the row and sets zuoyetype to intype; the two counts only when their fields are
    // not empty.
    void SetValue(const QString& instr, int32_t intype);

    int32_t zuoyetype = 1;
    QString zuoyeid;
    QString id;
    QString zuoyename;
    QString startdate;
    QString enddate;
    QString finish;
    QString score;
    int32_t FinishedTimu = 0; // problems done
    int32_t totalTimu = 0;    // problems in all
};

// One exercise set.
class TxitiInfo {
public:
    virtual ~TxitiInfo() = default;

    void SetValue(const QString& instr, int32_t intype);

    int32_t xitiId = -1;
    QString title;
};

// One match of the user centre.
class Tgame {
public:
    virtual ~Tgame() = default;

    void SetValue(const QString& instr);

    int32_t gameId = -1;
    QString title;
    QString IP;
    QString port;
    QString gametime;
    int32_t timeTostart = 0;
    int32_t gametype = 1;
    int32_t fee = 0;
    int32_t status = -1;
    int32_t lowScore = 0;
    int32_t highScore = 9999;
    int32_t lunci = 1; // the round
    int32_t jieguoStatus = 0;
    bool hasChanged = false;
};

// One announcement.
class Tgonggao {
public:
    virtual ~Tgonggao() = default;

    // Reads the row; a failure keeps the fields read so far and is not raised.
    void SetValue(const QString& instr);

    int32_t gonggaoid = -1;
    QString title; // without the line-break and font tags
    QString link;
    QString ftime;
    int32_t gonggaotype = 0;
    bool CanModify = false;
};

// One place of a ranking.
class Tpaihang {
public:
    virtual ~Tpaihang() = default;

    void SetValue(const QString& instr);
    void setValue_EX(const QString& instr);

    QString mingci; // the place
    QString studentname;
    QString rank;
    QString totalgame;
    QString wancheng;   // done
    QString wanchenglv; // done rate
    bool isMyself = false;
};

// One message to the user.
class TMessage {
public:
    virtual ~TMessage() = default;

    void SetValue(const QString& instr);
    // A system message or diary row whose content is in the digit line encoding.
    void SetValue_EX(const QString& instr);

    QString messageid;
    QString aliasname;
    QString username;
    QString messagedate;
    QString content;
};

// One friend.
class Tfriend {
public:
    virtual ~Tfriend() = default;

    void SetValue(const QString& instr);

    QString gender = QStringLiteral("0");
    QString username;
    QString aliasname;
    QString schoolid = QStringLiteral("23");
};

// One student of the teacher's list.
class Tstudent {
public:
    virtual ~Tstudent() = default;

    void SetValue(const QString& instr);
    void SetValue_EX(const QString& instr);

    QString username;
    QString aliasname;
    QString rank = QStringLiteral("25k");
    QString score = QStringLiteral("0");
    QString wins = QStringLiteral("0");
    QString losts = QStringLiteral("0");
    QString guoqi = QStringLiteral("0");
};

// One teaching file.
class Tjiaoxue {
public:
    virtual ~Tjiaoxue() = default;

    void SetValue(const QString& instr);

    QString id;
    QString title;
    QString filesize = QStringLiteral("0");
    QString teachername;
    QString fbdate = QStringLiteral("00-00-00");
};

// An announcement title without its "<br>", "<font ...>" and "</font>" tags.
QString StripHtmlTags(const QString& Text);
// An announcement as plain text: the same, with every "<br>" a line feed.
QString HtmlToPlainText(const QString& Text);
